/*
 * Turns mouse clicks on staves and on the score background into selection, locating, opening or
 * leaving sequences, inserting objects and changing stave spacing. The click routines choose by
 * tool, modifier keys, click count and whether the button is held, and hand most actions to the
 * replaceable routines in g_staffClicks. A spacing drag works on the current staff: it finds the
 * stave group in the score style, lets the user drag an XOR outline, and writes the new spacing
 * back once the button is released. The outline's last offsets and the drag kind are file statics,
 * so one drag runs at a time and the staff must be current before it starts.
 */
#include "score/edit/staff_clicks.h"

#include <algorithm>
#include <cstdlib>

#include "editors/common/toolbox.h"
#include "engine/locate.h"
#include "engine/transport_operations.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/value_display.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/mem/address_space.h"
#include "platform/cell_text.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/port_colours.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_drag.h"
#include "score/edit/score_points.h"
#include "score/edit/score_selection.h"
#include "score/edit/text_object_edit.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_sequence.h"
#include "score/layout/staff_list.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_pass.h"
#include "score/partbox/partbox_insert.h"
#include "score/partbox/score_left_panel.h"
#include "score/window/page_position_line.h"
#include "score/window/score_colors.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"
#include "song/change_notices.h"
#include "song/launch_flattening.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {

namespace {

// Limits the pixels, not the stored value, so the largest step depends on the zoom: with a staff
// space of 8 pixels, 100 pixels give 100 * 16 / 8 = 200 sixteenths.
constexpr int kMaxSpacingOffset = 100;  // pixels
constexpr int kSpacingEdgeReach = 8;    // pixels right of the staff region's left edge
constexpr int kInfoValueX = 160;
// Bounds the climb through parent sequences in OpenStaffSequence, so parents that form a loop
// cannot hang it.
constexpr int kMaxFolderWalk = 40;

// 2 moves the bottom line, other values the stave. It is kept here because the routine DragShapes
// calls back gets only the offsets, and ShowSpacingInfo needs the kind for its title.
int g_dragKind = 0;
// The offsets the outline was last drawn with. XOR erasing means drawing again in exactly the same
// place, so these must match what is on screen.
int g_shownDx = 0, g_shownDy = 0;
bool g_shapesShown = false;

// Each edge follows the mouse only if its flag is set, so a shape can move as a whole or stretch
// from a fixed edge. The list ends at the shape with kShapeLast, or after kMaxDragShapes.
void DrawShapesAt(int x, int y, int dx, int dy, const DragShape* shapes) {
  for (int i = 0; i < kMaxDragShapes; ++i) {
    const DragShape& s = shapes[i];
    const int x1 = x + s.x1 + ((s.flags & kShapeX1Follows) ? dx : 0);
    const int x2 = x + s.x2 + ((s.flags & kShapeX2Follows) ? dx : 0);
    const int y1 = y + s.y1 + ((s.flags & kShapeY1Follows) ? dy : 0);
    const int y2 = y + s.y2 + ((s.flags & kShapeY2Follows) ? dy : 0);
    // A following edge can pass a fixed one, so the corners are put in order first: x1 = 50 and x2
    // = 30 give left 30 and width 20.
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    if (h == 0) XorHLine(left, top, w);
    else if (w == 0) XorVLine(left, top, h);
    else XorFrameBox(left, top, w, h);
    if (s.flags & kShapeLast) break;
  }
}

constexpr int kMainGrid = 3;  // the song's division grid
constexpr int kZoomDelay = 2;

// The position under the mouse becomes the one the window shows next.
void RememberPositionUnderMouse(EditorWindowPtr window) {
  // Callers do this before SetScoreSequence, while the window still shows the sequence the mouse
  // points into.
  if (ScoreWindowState* state = ScoreWindowStateOf(window))
    state->positionToShow = ScoreXToPosition(window, Input().mouseX, Input().mouseY);
}
constexpr uint8_t kToolZoomLast = 32;

void DragNoEventList(int32_t sequence) { FindWindowOfType(WT_EVENT_LIST, sequence, 143); }
void OpenShownSequence(EditorWindowPtr window, int32_t sequence) { OpenStaffSequence(window, sequence); }
// The song position line's drag: locating, or scrubbing while the song
// stands (the page view's line drag serves the linear view too: without
// page lines the position under the mouse is the time axis').
void DragPositionLine(EditorWindowPtr window, int32_t, bool) { DragPagePositionLine(window, PageSongRunning(), -1); }
void LocateAtMouse(EditorWindowPtr window) {
  LocateSongPosition(ScoreXToPosition(window, Input().mouseX, Input().mouseY), kMainGrid);
}
void BackgroundClick(EditorWindowPtr window) { ClickScoreBackground(nullptr, 0, 0, host::HostPtr(window)); }
void StopSong() { StopSequencer(true); }
// The text tool places a new text from the pointer (the score's text tool).
void StartText(EditorWindowPtr, int, int) { InsertText(); }
// The pencil inserts the palette's current entry by dragging it from the
// pointer.
void InsertPaletteObject(EditorWindowPtr, int, int) { InsertFromPartbox(); }

// The click routines call through this table instead of calling these functions directly, so an
// entry replaced through StaffClicks() takes effect at the next click.
StaffClickServices Defaults() {
  StaffClickServices s;
  s.openEventList = DragNoEventList;
  s.openSequence = OpenShownSequence;
  s.dragPositionLine = DragPositionLine;
  s.rubberBand = RubberBandSelect;
  s.dragSpacing = DragStaveSpacing;
  s.locateAtMouse = LocateAtMouse;
  s.background = BackgroundClick;
  s.mergeSelected = MergeObjectsPerTrack;
  s.stopSong = StopSong;
  s.songPlaying = PageSongRunning;
  s.clickHeld = IsClickHeld;
  s.startText = StartText;
  s.insertPaletteObject = InsertPaletteObject;
  s.goUpToFolder = GoUpToFolder;
  return s;
}
StaffClickServices g_staffClicks = Defaults();

// The head of the current staff's stave group and the one before it, in
// the style record; false when the style does not match its copy.
struct SpacingTarget {
  int32_t style = -1;
  StaveEntryRef head{0};
  // Means something only while hasPrevious is true.
  StaveEntryRef previous{0};
  bool hasPrevious = false;
};
// Works on the current staff and refuses folders. The stave index is applied to the style record,
// so the sequence's own copy must have the same number of staves, or the index could name a
// different stave.
bool FindSpacingTarget(SpacingTarget* t) {
  const CurrentStaffState& st = CurrentStaff();
  if (st.sequence < 0 || st.folder) return false;
  const Ptr32 header = GetSeqPtr(st.sequence);
  if (!header) return false;
  const int32_t style = SequenceRef(header).ScoreStyle();
  if (!IsValidStyle(style)) return false;
  const ScoreStyleRef record = GetScoreStyle(style);
  const StyleCopyView copy = GetStyleCopy(st.sequence);
  const int staves = record.StaveCount();
  if (!copy.copy || StyleCopyStaveCount(copy.copy, copy.length) != staves) return false;
  if (st.staveIndex < 0 || st.staveIndex >= staves) return false;
  // Goes back to the stave that starts the group; stave 0 counts as a start even without the flag.
  int head = st.staveIndex;
  while (head > 0 && !record.Stave(head).NewStave()) --head;
  // The same walk from just above the head finds the previous group. With new staves at 0 and 2
  // and the current index 3, head is 2 and previous is 0. With head 0, previous is -1 and there is
  // no group above.
  int previous = head - 1;
  while (previous > 0 && !record.Stave(previous).NewStave()) --previous;
  t->style = style;
  t->head = record.Stave(head);
  t->hasPrevious = previous >= 0;
  if (t->hasPrevious) t->previous = record.Stave(previous);
  return true;
}

StaveSpacing SpacingOf(const SpacingTarget& t) {
  StaveSpacing s;
  s.headAbove = t.head.SpaceAbove();
  s.headBelow = t.head.SpaceBelow();
  s.hasPrevious = t.hasPrevious;
  s.previousBelow = t.hasPrevious ? t.previous.SpaceBelow() : 0;
  return s;
}

// The current staff's pixel space: a spacing drag starts from a click,
// after the hit walk, whose drawing context is gone by then.
int SpacePixels() { return std::max(1, CurrentStaffMetrics().pixelSpace); }

// The style record takes 16-bit values, so a larger result is limited here instead of wrapping in
// the cast.
int Clamp16(int v) { return std::clamp(v, -32768, 32767); }

// Unchanged spacing leaves no undo step and answers 0. Otherwise the undo call must precede the
// first write, and StyleToSeqAll must follow the last one so that it works from the complete
// record.
int StoreSpacing(const SpacingTarget& t, const StaveSpacing& before, const StaveSpacing& after) {
  if (after == before) return 0;
  MakeUndo(kUndoNothing, -1, 0);
  t.head.SetSpaceAbove(static_cast<int16_t>(Clamp16(after.headAbove)));
  t.head.SetSpaceBelow(static_cast<int16_t>(Clamp16(after.headBelow)));
  if (t.hasPrevious) t.previous.SetSpaceBelow(static_cast<int16_t>(Clamp16(after.previousBelow)));
  StyleToSeqAll(t.style);
  return 1;
}

// The offset in sixteenths of a staff space, signed, in the value format
// of the drag rows.
constexpr int kSignedOffsetFormat = 224;

void ShowSpacingInfo(int, int dy) {
  // The same conversion as the one used at the release, so the number shown is the step that will
  // be applied: 5 pixels at 8 pixels per space show 10 sixteenths. The division drops fractions
  // toward zero.
  const int g = dy * 16 / SpacePixels();
  BeginInfoLineDrawing();
  DrawTextAt(8, 3, StaveDragTitle(g_dragKind));
  DrawValue(g, kSignedOffsetFormat, 8 + kInfoValueX, 3);
  EndInfoLineDrawing();
}

}  // namespace

// ---- Drag shapes ----

void DrawDragShapes(int x, int y, int dx, int dy, const DragShape* shapes, int mode) {
  if (!shapes) return;
  // Erases at the remembered offsets, not at dx and dy. The caller must therefore pass the same x,
  // y and shapes as at the last drawing, or remnants stay on screen.
  if (mode != kShapesDrawOnly && g_shapesShown) DrawShapesAt(x, y, g_shownDx, g_shownDy, shapes);
  if (mode == kShapesEraseOnly) {
    g_shapesShown = false;
    return;
  }
  DrawShapesAt(x, y, dx, dy, shapes);
  g_shownDx = dx;
  g_shownDy = dy;
  g_shapesShown = true;
}

// Runs its own loop until the button is released. The answer is 1 if the offset was ever other
// than zero, even if the drag ended where it began; dx and dy receive the last offset. If the
// button is already up, nothing is drawn and the answer is 0.
int DragShapes(int x, int y, int minDx, int maxDx, int minDy, int maxDy, int* dx, int* dy, const DragShape* shapes,
               DragShapesRoutine routine) {
  const InputState& in = Input();
  const int startX = in.mouseX, startY = in.mouseY;
  int lastDx = 0, lastDy = 0;
  bool moved = false, first = true;
  g_shapesShown = false;
  // The window keeps the mouse until the release, wherever it goes.
  const host::HWND previous = BeginWindowCapture(Port().window);
  while (MouseButtons() != 0) {
    // std::clamp needs its lower bound not above the upper, hence the inner max. Equal bounds lock
    // an axis, as the spacing drag does with 0 and 0 for x.
    const int ox = std::clamp(Input().mouseX - startX, minDx, std::max(minDx, maxDx));
    const int oy = std::clamp(Input().mouseY - startY, minDy, std::max(minDy, maxDy));
    // The first pass draws even at offset zero, so the outline appears at once. Later passes draw
    // only after a change, which avoids flicker while the mouse rests.
    if (first || ox != lastDx || oy != lastDy) {
      DrawDragShapes(x, y, ox, oy, shapes, first ? kShapesDrawOnly : 1);
      moved = moved || ox != 0 || oy != 0;
      lastDx = ox;
      lastDy = oy;
      first = false;
      if (routine) routine(ox, oy);
    }
  }
  // The zero offsets are not used here: erasing goes by the remembered ones. Without a first
  // drawing there is nothing to erase.
  if (!first) DrawDragShapes(x, y, 0, 0, shapes, kShapesEraseOnly);
  EndMouseCapture(previous);
  if (dx) *dx = lastDx;
  if (dy) *dy = lastDy;
  return moved ? 1 : 0;
}

// ---- Stave spacing ----

int& StaveDragKind() { return g_dragKind; }

const char* StaveDragTitle(int kind) { return kind == 2 ? " Move Bottom Line:" : " Move Stave:"; }

// The lowest offset in pixels, where the space that can shrink is used up. At 8 pixels per space,
// a stave with 16 sixteenths above it and 32 below the previous group can go up (16 + 32) * 8 / 16
// = 24 pixels, so the answer is -24.
int StaveSpacingMinOffset(int kind, const StaveSpacing& s, int spacePixels) {
  if (kind == 2) return -s.headBelow * spacePixels / 16;
  return -(s.headAbove + (s.hasPrevious ? s.previousBelow : 0)) * spacePixels / 16;
}

// Works out the new spacing from the values before the drag and a step g in sixteenths; it stores
// nothing. The bottom line changes only the space below, and the first stave only the space above.
StaveSpacing MoveStaveSpacing(int kind, StaveSpacing s, int g) {
  if (kind == 2) {
    s.headBelow = std::max(0, s.headBelow + g);
    return s;
  }
  if (!s.hasPrevious) {
    s.headAbove += g;
    return s;
  }
  // The step is shared between the space above this group and the space below the previous one.
  // The space above stops at 0 and the other side takes the rest: with 4 above, 20 below the
  // previous and g = -12, half becomes -4, leaving 0 and 12. An odd step of 5 splits into 2 and 3.
  int half = g / 2;
  if (s.headAbove + half < 0) half = -s.headAbove;
  s.headAbove += half;
  s.previousBelow = std::max(0, s.previousBelow + g - half);
  return s;
}

// The same change as a drag, without the mouse. With 32 sixteenths below, 8 pixels per space and
// kind 2, an offset of -50 is held at -16 pixels, which is -32 sixteenths and leaves 0.
int ApplyStaveSpacingOffset(int kind, int offsetPixels) {
  SpacingTarget t;
  if (!FindSpacingTarget(&t)) return 0;
  const StaveSpacing before = SpacingOf(t);
  const int space = SpacePixels();
  const int offset = std::clamp(offsetPixels, StaveSpacingMinOffset(kind, before, space), kMaxSpacingOffset);
  return StoreSpacing(t, before, MoveStaveSpacing(kind, before, offset * 16 / space));
}

int DragStaveSpacing(int kind) {
  SpacingTarget t;
  if (!FindSpacingTarget(&t)) return 0;
  // Taken once before the drag; limits and result are both worked out from it, so mouse movements
  // do not add up.
  const StaveSpacing before = SpacingOf(t);
  const CurrentStaffState& st = CurrentStaff();
  const int space = SpacePixels();
  g_dragKind = kind;
  // The shapes: the staff's lines, or the bottom line.
  DragShape shapes[kMaxDragShapes];
  const int width = std::max(1, Walk().clipRight - Walk().clipLeft);
  // The line count is held within the shapes array, and at least one shape exists to carry the end
  // flag set below.
  const int lines = kind == 2 ? 1 : std::clamp(st.lineCount, 1, kMaxDragShapes);
  for (int i = 0; i < lines; ++i) {
    shapes[i].x1 = 0;
    shapes[i].x2 = width;
    shapes[i].y1 = shapes[i].y2 = kind == 2 ? 0 : i * space;
    shapes[i].flags = kShapeY1Follows | kShapeY2Follows;
  }
  shapes[lines - 1].flags |= kShapeLast;
  // The bottom line's outline starts at the mouse, the stave's at the staff's real top line.
  const int originY = kind == 2 ? Input().mouseY : st.topY;
  PrepareInfoLine();
  int dx = 0, dy = 0;
  const int moved = DragShapes(Walk().clipLeft, originY, 0, 0, StaveSpacingMinOffset(kind, before, space),
                               kMaxSpacingOffset, &dx, &dy, shapes, ShowSpacingInfo);
  HideInfoLine();
  // A drag that went out and came back gets past this test with offset 0; StoreSpacing then finds
  // the spacing unchanged and makes no undo step.
  if (!moved) return 0;
  return StoreSpacing(t, before, MoveStaveSpacing(kind, before, dy * 16 / space));
}

// ---- Clicks ----

StaffClickServices& StaffClicks() { return g_staffClicks; }
void ResetStaffClicksForTesting() {
  g_staffClicks = Defaults();
  g_shapesShown = false;
  g_dragKind = 0;
}

// The track comes from the current staff line, not from the argument, so the clicked staff must be
// the current one.
void SetRecordTrackForStaff(int32_t) {
  const StaffLineRef line = CurrentStaffLine();
  SongPtr song = CurrentSong();
  if (!song || !line.Address()) return;
  SongHeaderRef(song).SetRecordTrack(line.Track());
}

// Opens not the clicked sequence itself but its ancestor directly below the shown one. If the
// window shows 5 and the clicked 9 lies in 7, which lies in 5, then 7 opens. A sequence that does
// not lead up to the shown one answers 0.
int OpenStaffSequence(EditorWindowPtr window, int32_t sequence) {
  if (!IsEditorWindow(window) || sequence < 0) return 0;
  EditorWindowRef w(window);
  const int32_t shown = w.Sequence();
  int32_t target = sequence;
  // The child of the shown sequence on the way up.
  for (int i = 0; i < kMaxFolderWalk && target != shown; ++i) {
    const Ptr32 header = GetSeqPtr(target);
    if (!header) return 0;
    const int32_t parent = SequenceRef(header).Parent();
    if (parent == shown) break;
    if (parent < 0 || parent == target) return 0;
    target = parent;
  }
  if (target == shown) return 0;
  RememberPositionUnderMouse(window);
  // A box grows from the mouse into the window.
  const int mx = Input().mouseX, my = Input().mouseY;
  ZoomRectAnimation(host::RECT{mx, my, mx + 2, my + 2}, host::RECT{0, 0, w.Width(), w.Height()}, kZoomDelay);
  SetScoreSequence(window, target);
  PostNoticeToWindow(CN_LINK, window, target);
  return 1;
}

// Does nothing at the song's root folder or when the parent no longer exists, so the window is
// never left with a sequence that cannot be found.
int GoUpToFolder(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return 0;
  SongPtr song = CurrentSong();
  EditorWindowRef w(window);
  const int32_t shown = w.Sequence();
  if (!song || shown <= 0 || shown == SongHeaderRef(song).RootFolder()) return 0;
  const Ptr32 header = GetSeqPtr(shown);
  if (!header) return 0;
  const int32_t parent = SequenceRef(header).Parent();
  if (parent < 0 || parent == shown || !GetSeqPtr(parent)) return 0;
  // The window's box shrinks to its centre.
  const int cx = w.Width() / 2, cy = w.Height() / 2;
  ZoomRectAnimation(host::RECT{0, 0, w.Width(), w.Height()}, host::RECT{cx - 1, cy - 1, cx + 1, cy + 1}, kZoomDelay);
  RememberPositionUnderMouse(window);
  SetScoreSequence(window, parent);
  PostNoticeToWindow(CN_LINK, window, parent);
  return 1;
}

// The order of the tests matters: tool, record track, double click, Ctrl, short click, then the
// held drags. It answers 0 on each path.
int ClickStaff(SpecItem* item, int x, int, DataPtr) {
  const EditorWindowPtr window = CurrentScoreWindow();
  const CurrentStaffState& st = CurrentStaff();
  if (st.sequence < 0) return 0;
  const int32_t sequence = st.sequence;
  const uint16_t mods = Input().modifiers;
  const bool shift = (mods & kModShift) != 0, ctrl = (mods & kModCtrl) != 0;
  StaffClickServices& s = g_staffClicks;
  // 1. The tool.
  bool flag = false;
  switch (CurrentTool()) {
    case kToolScissors:
      if (s.songPlaying()) s.stopSong();
      // With the scissors or the solo tool, holding the button drags the position line instead of
      // a rubber band or the spacing.
      flag = true;
      break;
    case kToolSolo: flag = true; break;
    case kToolGlue: s.mergeSelected(); return 0;
    case kToolPointer: break;
    default:
      // Other tools treat the staff as background, unless Alt is down; then they act on it as the
      // pointer does.
      if (!(mods & kModAlt)) {
        s.background(window);
        return 0;
      }
  }
  // 2.
  SetRecordTrackForStaff(sequence);
  // 3. Double click.
  if (Input().clickCount >= 2) {
    if (ctrl) {
      s.openEventList(sequence);
      WaitMouseUp();
    } else {
      s.openSequence(window, sequence);
    }
    FlushMouseMessages();
    return 0;
  }
  // Read after the tool switch, because the scissors may just have stopped the song. The value is
  // kept for the locate at the end, whatever the drag does in between.
  const bool playing = s.songPlaying();
  // 4. Ctrl locates.
  if (ctrl && !playing) {
    if (!shift) DeselectAllInScore(window, true);
    PropagateStaffSelection(window, sequence, !shift);
    PropagateStaffSelection(window, sequence, !shift);
    s.dragPositionLine(window, sequence, true);
  } else if (!s.clickHeld()) {
    // 5. A short click selects the sequence.
    if (!shift) DeselectAllInScore(window, true);
    PropagateStaffSelection(window, sequence, !shift);
  } else if (flag) {
    // Holding on a sequence that is already selected keeps the whole selection.
    if (!IsSeqLaunchSelected(sequence)) {
      if (!shift) DeselectAllInScore(window, true);
      PropagateStaffSelection(window, sequence, !shift);
    }
    s.dragPositionLine(window, sequence, false);
  } else if (Input().mouseX >= x && Input().mouseX - x < kSpacingEdgeReach && item && (item->flags & 1)) {
    s.dragSpacing(0);
  } else {
    if (!shift) DeselectAllInScore(window, true);
    s.rubberBand(window);
  }
  // 6.
  if (!playing && ctrl) s.locateAtMouse(window);
  return 0;
}

// A null data means the current score window. The answer is 1 once a click has been dealt with and
// 0 without an editor window.
int ClickScoreBackground(SpecItem*, int, int, DataPtr data) {
  const EditorWindowPtr window = data ? host::ToAddr32(data) : CurrentScoreWindow();
  if (!IsEditorWindow(window)) return 0;
  StaffClickServices& s = g_staffClicks;
  const uint16_t mods = Input().modifiers;
  const uint8_t tool = CurrentTool();
  // On a panel divider the tool under the mouse is the divider's: its drag.
  if (const PanelDivider divider = DividerOfTool(tool); divider != PanelDivider::kNone) {
    ClickScoreDivider(window, divider);
    return 1;
  }
  // Comes before the modifier tests, so these tools draw a rubber band whatever keys are down.
  if (tool == kToolEraser || (tool >= kToolMagnifier && tool <= kToolZoomLast)) {
    s.rubberBand(window);
    return 1;
  }
  if (tool == kToolText && !(mods & kModAlt)) {
    s.startText(window, Input().mouseX, Input().mouseY);
    return 1;
  }
  // No return here: the solo tool goes on to the line, double-click and rubber-band tests below.
  if (tool == kToolSolo && !(mods & kModShift)) DeselectAllInScore(window, true);
  if (tool == kToolPencil) {
    s.insertPaletteObject(window, Input().mouseX, Input().mouseY);
    return 1;
  }
  // The line is hit at the mouse (the routine's x and y are its region's
  // box, the whole content).
  EditorWindowRef w(window);
  const int x = Input().mouseX, y = Input().mouseY;
  // Only the page view has a line to grab here. It is hit up to 3 pixels to either side, so a line
  // at x = 200 answers from 197 to 203.
  if ((EditorWindowRef(window).ViewFlags() & kScoreViewPageView) && w.PositionLineShown() &&
      std::abs(x - w.PositionLineX()) <= 3 && y >= w.PositionLineY() && y < w.PositionLineY() + w.PositionLineHeight()) {
    s.dragPositionLine(window, w.Sequence(), true);
    return 1;
  }
  if (Input().clickCount >= 2) {
    s.goUpToFolder(window);
    FlushMouseMessages();
  } else {
    s.rubberBand(window);
  }
  return 1;
}

// Skipped while printing, while dragging and while colour output is suppressed.
int DrawScoreBackground(SpecItem*, int x, int y, DataPtr data) {
  const EditorWindowPtr window = data ? host::ToAddr32(data) : CurrentScoreWindow();
  if (!IsEditorWindow(window) || Port().colorOutputSuppressed || ScoreScale().printing || ScoreDragging()) return 0;
  const ScoreWindowState* state = ScoreWindowStateOf(window);
  // Drag feedback shown at an offset other than the default is left alone, since erasing the box
  // would paint over it.
  if (state && state->feedback.shown && !(state->feedback.stored == DragOffsets{})) return 0;
  SetBackgroundColor(window);
  EraseBox(x, y, Walk().w, Walk().h);
  ResetBackColor();
  return 0;
}

int ClickBottomLine(SpecItem*, int, int, DataPtr) {
  const EditorWindowPtr window = CurrentScoreWindow();
  if (!IsEditorWindow(window)) return 0;
  // The staff under the point; below every staff the last one.
  ScorePoint point;
  // This also makes a staff current, which the spacing drag relies on; a miss falls back to
  // selecting the last staff by its index, count - 1.
  if (ScorePointFromWindow(window, Input().mouseX, Input().mouseY, &point, -1, 0, 0) != 1) {
    const int count = ScoreWindowRef(window).StaffCount();
    if (count <= 0 || SelectStaff(count - 1) != 1) return 0;
  }
  if (CurrentStaff().sequence < 0 || CurrentStaff().folder) return 0;
  return g_staffClicks.dragSpacing(2);
}

}  // namespace orvandel
