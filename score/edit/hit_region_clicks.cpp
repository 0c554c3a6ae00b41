/*
 * Turns a click on a score region into an action, chosen by the current tool, the modifiers, the
 * click count and whether the button is still held. Each region handler first calls
 * SelectHitRegionStaff, because selecting and dragging work on the current staff. ClickCommonTool
 * then answers the eraser, text and pencil tools where a region supports them, while the pointer
 * tools select the object and may go on to a drag. The actions are called through the table
 * g_clickServices, which ScoreClicks exposes for replacement and ResetScoreClicksForTesting fills
 * with the defaults again.
 */
#include "score/edit/hit_region_clicks.h"

#include "editors/event_list/event_list_editing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/two_point_handles.h"
#include "score/edit/hover_frame.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_drag.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_selection.h"
#include "score/edit/staff_clicks.h"
#include "score/edit/text_object_edit.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_window_record.h"
#include "score/partbox/partbox.h"
#include "score/partbox/partbox_insert.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

constexpr uint32_t kClickEventListOptions = 143;
constexpr uint8_t kClickSpecialText = 73;
constexpr int kClickEdgeReach = 4;

// A click selects the clicked object on the staff being walked.
void ClickSelectObject(DataPtr object) {
  // The staff comes from CurrentStaff, so SelectHitRegionStaff has to run before this.
  SelectScoreObject(CurrentStaff().index, object ? host::ToAddr32(object) : 0, true);
}

// The eraser's clear (with its undo step) and the hover frame of the
// current score window.
void ClickClearSelection() { ScoreClear(); }
void ClickClearHoverFrame() { ClearHoverFrame(CurrentScoreWindow()); }
// The palette's current group in the current score window.
int ClickPaletteGroup() { return PartboxWindowGroup(CurrentScoreWindow()); }

// Declared ahead because the band routine below asks the table for clickHeld, while the table's
// defaults in turn name that routine.
ScoreClickServices& Services();

// A sequence box: its staff line's sequence selected (alone unless Shift
// is held); held, the click goes on as a rubber band, which begins by
// deselecting (unless Shift) as every band does.  A double click shows the
// sequence.
int32_t BoxSequence(DataPtr line) { return line ? StaffLineRef(host::ToAddr32(line)).Sequence() : -1; }
void ClickSelectSequenceAndBand(DataPtr line) {
  const EditorWindowPtr window = CurrentScoreWindow();
  const int32_t sequence = BoxSequence(line);
  // A null line gives sequence -1 and ends here, before the selection is touched.
  if (!IsEditorWindow(window) || sequence < 0) return;
  const bool shift = (Input().modifiers & kModShift) != 0;
  // Deselecting comes first; done after the next call it would drop the sequence just selected.
  if (!shift) DeselectAllInScore(window, true);
  PropagateStaffSelection(window, sequence, !shift);
  if (Services().clickHeld()) RubberBandSelect(window);
}
void ClickEnterSequence(DataPtr line) {
  const EditorWindowPtr window = CurrentScoreWindow();
  const int32_t sequence = BoxSequence(line);
  if (IsEditorWindow(window) && sequence >= 0) OpenStaffSequence(window, sequence);
}

// The drags of the clicked object on the staff being walked.
void ClickDragHit(DataPtr object) { DragHitObject(object ? host::ToAddr32(object) : 0); }
void ClickDragSelection(DataPtr object) { DragScoreObject(object ? host::ToAddr32(object) : 0); }
// The text tool: the new text follows the pointer from the click.
void ClickStartText(int, int) { InsertText(); }

void ClickDragHandle(DataPtr event, int flags, int vectorX, int vectorY) {
  DragObjectHandle(event ? host::ToAddr32(event) : 0, flags, vectorX, vectorY);
}

void ClickOpenEventList(int32_t sequence) { FindWindowOfType(WT_EVENT_LIST, sequence, kClickEventListOptions); }
void ClickPlayEvent(DataPtr event) { PlaySelectedEvent(event ? host::ToAddr32(event) : 0, 0); }

ScoreClickServices ClickDefaults() {
  ScoreClickServices s;
  s.selectObject = ClickSelectObject;
  s.clearSelection = ClickClearSelection;
  s.startText = ClickStartText;
  s.insertPaletteObject = InsertFromPartboxAt;
  s.paletteGroup = ClickPaletteGroup;
  s.setHoverFrame = SetHoverFrame;
  s.clearHoverFrame = ClickClearHoverFrame;
  s.dragHitObject = ClickDragHit;
  s.dragScoreObject = ClickDragSelection;
  s.dragConstraints = ScoreDragConstraints;
  s.setDragConstraints = SetScoreDragConstraints;
  s.openEventList = ClickOpenEventList;
  s.playEvent = ClickPlayEvent;
  s.clickHeld = IsClickHeld;
  s.waitMouseUp = WaitMouseUp;
  s.selectSequenceAndBand = ClickSelectSequenceAndBand;
  s.enterSequence = ClickEnterSequence;
  s.dragHandle = ClickDragHandle;
  return s;
}
ScoreClickServices g_clickServices = ClickDefaults();
ScoreClickServices& Services() { return g_clickServices; }

bool ClickAltHeld() { return (Input().modifiers & kModAlt) != 0; }
bool IsDoubleClick() { return Input().clickCount >= 2; }
int ClickMouseX() { return Input().mouseX; }
int ClickMouseY() { return Input().mouseY; }

// The tools every region answers alike; true when the click was taken.
bool ClickCommonTool(uint8_t tool, DataPtr object) {
  switch (tool) {
    case kToolEraser:
      // The clear works on the selection, so the clicked object has to be selected first.
      g_clickServices.selectObject(object);
      g_clickServices.clearSelection();
      return true;
    case kToolText: g_clickServices.startText(ClickMouseX(), ClickMouseY()); return true;
    case kToolPencil: g_clickServices.insertPaletteObject(ClickMouseX(), ClickMouseY()); return true;
    // The pointer tools and others end up here, and the calling handler decides what they do.
    default: return false;
  }
}

}  // namespace

ScoreClickServices& ScoreClicks() { return g_clickServices; }

bool SelectHitRegionStaff(SpecItem* item, DataPtr data) {
  const ScoreRegionHit& hit = LastScoreRegionHit();
  const EditorWindowPtr window = CurrentScoreWindow();
  // The recorded hit is used only if it belongs to this very descriptor and data; a hit left from
  // another region would name the wrong staff.
  if (item && hit.descriptor == item && hit.data == data && hit.staffLines && IsEditorWindow(window)) {
    const ScoreWindowRef w(window);
    // The hit's line is an index into the staff list it was made with, so it counts only while the
    // window's list still has the same address and the line lies within it.
    if (w.StaffList() && HandleData(w.StaffList()) == hit.staffLines && hit.line >= 0 && hit.line < w.StaffCount())
      return SelectStaff(hit.line) == 1;
  }
  // Without a matching hit, the staff line the drawing context currently stands on is selected
  // instead.
  const ScoreDrawContext& c = ScoreDraw();
  if (c.staffLines && c.currentLine >= 0 && c.currentLine < c.staffLineCount) return SelectStaff(c.currentLine) == 1;
  return false;
}

void ResetScoreClicksForTesting() {
  g_clickServices = ClickDefaults();
  // The drag constraints are kept outside the table, so they need their own reset.
  SetScoreDragConstraints(0);
}

int ClickNote(SpecItem* item, int x, int y, DataPtr data) {
  SelectHitRegionStaff(item, data);
  uint8_t tool = CurrentTool();
  // The pencil acts as a pointer on notes while the palette group is 2 or lower; with a higher
  // group it inserts the palette object through ClickCommonTool.
  bool pointerLike = tool == kToolPointer || tool == kToolScorePalette || tool == kToolVelocity ||
                     (tool == kToolPencil && g_clickServices.paletteGroup() <= 2);
  if (!pointerLike) {
    ClickCommonTool(tool, data);
    return 0;
  }
  const WalkContext& box = Walk();
  // The frame leaves two pixels free on every side: the origin moves by 2, so width and height
  // grow by 4.
  g_clickServices.setHoverFrame(x - 2, y - 2, box.w + 4, box.h + 4);
  g_clickServices.selectObject(data);
  // The score palette tool, or Alt with any pointer-like tool, drags the hit object instead of the
  // selection.
  bool hitDrag = tool == kToolScorePalette || ClickAltHeld();
  // Tested before clickHeld, so a second press that is still held opens the event list rather than
  // starting a selection drag.
  if (IsDoubleClick()) {
    if (hitDrag) {
      g_clickServices.dragHitObject(data);
    } else {
      g_clickServices.openEventList(CurrentStaff().sequence);
      g_clickServices.waitMouseUp();
    }
    return 0;
  }
  if (g_clickServices.clickHeld()) {
    // The hover frame goes before the drag starts, so it does not remain at the note's old place.
    g_clickServices.clearHoverFrame();
    if (hitDrag) g_clickServices.dragHitObject(data);
    else g_clickServices.dragScoreObject(data);
    return 0;
  }
  // Reached only by a single click already released: the note is played instead of dragged.
  g_clickServices.playEvent(data);
  return 0;
}

int ClickAttachedSymbol(SpecItem* item, int, int, DataPtr data) {
  SelectHitRegionStaff(item, data);
  uint8_t tool = CurrentTool();
  if (ClickCommonTool(tool, data)) return 0;
  // Selecting is all the pointer tools do here; a held button starts no drag.
  if (tool == kToolPointer || tool == kToolScorePalette) g_clickServices.selectObject(data);
  return 0;
}

int ClickScoreSymbol(SpecItem* item, int, int y, DataPtr data) {
  SelectHitRegionStaff(item, data);
  uint8_t tool = CurrentTool();
  if (ClickCommonTool(tool, data)) return 0;
  if (tool != kToolPointer && tool != kToolScorePalette) return 0;
  g_clickServices.selectObject(data);
  if (!g_clickServices.clickHeld()) return 0;
  // Kept so that the constraints in force before the click can be put back after the drag.
  uint32_t previous = g_clickServices.dragConstraints();
  uint32_t flags = previous;
  Ptr32 event = data ? host::ToAddr32(data) : 0;
  if (event && (CellStatus(event) & 0xF0) == 0x70 && Data1OfWord(CellData(event)) == kClickSpecialText) {
    // A special text dragged by its top or bottom edge.
    int top = y, bottom = y + Walk().h, at = ClickMouseY();
    // With top 100 and height 40, a pointer at 104 or less takes the top edge, at 136 or more the
    // bottom edge, and between them none. The top is tested first, so it wins in a box too low for
    // both zones. A special text replaces the previous constraints even with 0; other symbols keep
    // them.
    flags = at <= top + kClickEdgeReach ? kConstrainTopEdge : at >= bottom - kClickEdgeReach ? kConstrainBottomEdge : 0;
  }
  g_clickServices.setDragConstraints(flags);
  // Any constraint, an edge or one set earlier, leads to the hit object's own drag.
  if (tool == kToolScorePalette || ClickAltHeld() || flags != 0) g_clickServices.dragHitObject(data);
  else g_clickServices.dragScoreObject(data);
  // Without this an edge constraint would carry over to the next drag.
  g_clickServices.setDragConstraints(previous);
  return 0;
}

int ClickSequenceBox(SpecItem* item, int, int, DataPtr data) {
  SelectHitRegionStaff(item, data);
  uint8_t tool = CurrentTool();
  // ClickCommonTool is not asked here, so the eraser, text and pencil tools do nothing on a
  // sequence box.
  if (tool != kToolPointer && tool != kToolScorePalette) return 0;
  if (IsDoubleClick()) g_clickServices.enterSequence(data);
  else g_clickServices.selectSequenceAndBand(data);
  return 0;
}

namespace {

int ClickTwoPointHandle(SpecItem* item, DataPtr data, bool end) {
  SelectHitRegionStaff(item, data);
  const uint8_t tool = CurrentTool();
  if (ClickCommonTool(tool, data)) return 0;
  if (tool != kToolPointer && tool != kToolScorePalette) return 0;
  g_clickServices.selectObject(data);
  // A short click only selects; the handle drag needs a held button and an event.
  if (!g_clickServices.clickHeld() || !data) return 0;
  // Preset because TwoPointHandleVector writes nothing when it has no entry for the event; the
  // drag then starts with a zero vector.
  int vx = 0, vy = 0;
  TwoPointHandleVector(host::ToAddr32(data), end, &vx, &vy);
  int flags = end ? kDragEndPoint : kDragStartPoint;
  // Alt adds to the end's flag here instead of choosing another drag routine as it does for notes.
  if (ClickAltHeld()) flags |= kDragTimeFixed;
  g_clickServices.dragHandle(data, flags, vx, vy);
  return 0;
}

}  // namespace

int ClickTwoPointStartHandle(SpecItem* item, int, int, DataPtr data) { return ClickTwoPointHandle(item, data, false); }
int ClickTwoPointEndHandle(SpecItem* item, int, int, DataPtr data) { return ClickTwoPointHandle(item, data, true); }

int ClickStaffLines(SpecItem* item, int x, int y, DataPtr data) {
  // The result is ignored: the click goes on to ClickStaff even if no staff could be selected.
  SelectHitRegionStaff(item, data);
  return ClickStaff(item, x, y, data);
}

}  // namespace orvandel
