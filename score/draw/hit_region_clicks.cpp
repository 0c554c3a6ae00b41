#include "score/draw/hit_region_clicks.h"

#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "editors/event_list/event_list_editing.h"
#include "platform/editor_windows.h"
#include "platform/mouse_input.h"
#include "platform/mouse_tracking.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/layout/current_staff.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

constexpr uint32_t kEventListOptions = 143;
constexpr uint8_t kSpecialText = 73;
constexpr int kEdgeReach = 4;

// ENTRY POINTS.  Selecting score objects and the rubber band, clearing,
// the hover frame, dragging, texts, the palette's insertion and going into
// a sequence come with the score's editing, its pages and its Partbox;
// until then these take the click and change nothing.  A drag waits for
// the button's release, so the click ends as a drag would.
void NoObject(DataPtr) {}
void NoAction() {}
void NoPoint(int, int) {}
int NoGroup() { return 0; }
void NoFrame(int, int, int, int) {}
void DragUntilRelease(DataPtr) { WaitMouseUp(); }
uint32_t g_constraints = 0;
uint32_t Constraints() { return g_constraints; }
void SetConstraints(uint32_t flags) { g_constraints = flags; }

void OpenEventList(int32_t sequence) { FindWindowOfType(WT_EVENT_LIST, sequence, kEventListOptions); }
void PlayEvent(DataPtr event) { PlaySelectedEvent(event ? host::ToAddr32(event) : 0, 0); }

ScoreClickServices Defaults() {
  ScoreClickServices s;
  s.selectObject = NoObject;
  s.clearSelection = NoAction;
  s.startText = NoPoint;
  s.insertPaletteObject = NoPoint;
  s.paletteGroup = NoGroup;
  s.setHoverFrame = NoFrame;
  s.clearHoverFrame = NoAction;
  s.dragHitObject = DragUntilRelease;
  s.dragScoreObject = DragUntilRelease;
  s.dragConstraints = Constraints;
  s.setDragConstraints = SetConstraints;
  s.openEventList = OpenEventList;
  s.playEvent = PlayEvent;
  s.clickHeld = IsClickHeld;
  s.waitMouseUp = WaitMouseUp;
  s.selectSequenceAndBand = NoObject;
  s.enterSequence = NoObject;
  return s;
}
ScoreClickServices g_services = Defaults();

// The region's staff line becomes current (the walk of a window's staff
// list only; a walk without one has its staff selected already).
void SelectRegionStaff() {
  const ScoreDrawContext& c = ScoreDraw();
  if (c.staffLines && c.currentLine >= 0 && c.currentLine < c.staffLineCount) SelectStaff(c.currentLine);
}

bool AltHeld() { return (Input().modifiers & kModAlt) != 0; }
bool DoubleClick() { return Input().clickCount >= 2; }
int MouseX() { return Input().mouseX; }
int MouseY() { return Input().mouseY; }

// The tools every region answers alike; true when the click was taken.
bool CommonTool(uint8_t tool, DataPtr object) {
  switch (tool) {
    case kToolEraser:
      g_services.selectObject(object);
      g_services.clearSelection();
      return true;
    case kToolText: g_services.startText(MouseX(), MouseY()); return true;
    case kToolPencil: g_services.insertPaletteObject(MouseX(), MouseY()); return true;
    default: return false;
  }
}

}  // namespace

ScoreClickServices& ScoreClicks() { return g_services; }

void ResetScoreClicksForTesting() {
  g_services = Defaults();
  g_constraints = 0;
}

int ClickNote(SpecItem*, int x, int y, DataPtr data) {
  SelectRegionStaff();
  uint8_t tool = CurrentTool();
  bool pointerLike = tool == kToolPointer || tool == kToolScorePalette || tool == kToolVelocity ||
                     (tool == kToolPencil && g_services.paletteGroup() <= 2);
  if (!pointerLike) {
    CommonTool(tool, data);
    return 0;
  }
  const WalkContext& box = Walk();
  g_services.setHoverFrame(x - 2, y - 2, box.w + 4, box.h + 4);
  g_services.selectObject(data);
  bool hitDrag = tool == kToolScorePalette || AltHeld();
  if (DoubleClick()) {
    if (hitDrag) {
      g_services.dragHitObject(data);
    } else {
      g_services.openEventList(CurrentStaff().sequence);
      g_services.waitMouseUp();
    }
    return 0;
  }
  if (g_services.clickHeld()) {
    g_services.clearHoverFrame();
    if (hitDrag) g_services.dragHitObject(data);
    else g_services.dragScoreObject(data);
    return 0;
  }
  g_services.playEvent(data);
  return 0;
}

int ClickAttachedSymbol(SpecItem*, int, int, DataPtr data) {
  SelectRegionStaff();
  uint8_t tool = CurrentTool();
  if (CommonTool(tool, data)) return 0;
  if (tool == kToolPointer || tool == kToolScorePalette) g_services.selectObject(data);
  return 0;
}

int ClickScoreSymbol(SpecItem*, int, int y, DataPtr data) {
  SelectRegionStaff();
  uint8_t tool = CurrentTool();
  if (CommonTool(tool, data)) return 0;
  if (tool != kToolPointer && tool != kToolScorePalette) return 0;
  g_services.selectObject(data);
  if (!g_services.clickHeld()) return 0;
  uint32_t previous = g_services.dragConstraints();
  uint32_t flags = previous;
  Ptr32 event = data ? host::ToAddr32(data) : 0;
  if (event && (CellStatus(event) & 0xF0) == 0x70 && Data1OfWord(CellData(event)) == kSpecialText) {
    // A special text dragged by its top or bottom edge.
    int top = y, bottom = y + Walk().h, at = MouseY();
    flags = at <= top + kEdgeReach ? kConstrainTopEdge : at >= bottom - kEdgeReach ? kConstrainBottomEdge : 0;
  }
  g_services.setDragConstraints(flags);
  if (tool == kToolScorePalette || AltHeld() || flags != 0) g_services.dragHitObject(data);
  else g_services.dragScoreObject(data);
  g_services.setDragConstraints(previous);
  return 0;
}

int ClickSequenceBox(SpecItem*, int, int, DataPtr data) {
  SelectRegionStaff();
  uint8_t tool = CurrentTool();
  if (tool != kToolPointer && tool != kToolScorePalette) return 0;
  if (DoubleClick()) g_services.enterSequence(data);
  else g_services.selectSequenceAndBand(data);
  return 0;
}

// ENTRY POINT: see hit_region_clicks.h.
int ClickStaffLines(SpecItem*, int, int, DataPtr) { return 0; }

}  // namespace orvandel
