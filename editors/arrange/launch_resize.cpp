/*
 * Runs the mouse loops behind the two handles of a Launch box. DragLength edits the events while
 * the button is down, whereas ChangeLeftCorner moves only outlines and edits once after the
 * release. Both find the grabbed event again through HeldEvent instead of keeping its address.
 * Their marks are drawn by inverting pixels, so each must be taken off at the place where it was
 * drawn before the content scrolls or is redrawn.
 */
#include "editors/arrange/launch_resize.h"

#include <algorithm>

#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/arrange_window.h"
#include "editors/arrange/drag_outlines.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/draw_flags.h"
#include "editors/common/time_axis.h"
#include "forms/auto_scroll.h"
#include "forms/mouse_input.h"
#include "forms/positions.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/port_pen.h"
#include "platform/song_pointers.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kLengthNoUndo = 0x01;
constexpr int kLengthSnapLaunch = kSnapModifiers | 2;  // 0x402: the beat, keys finer
constexpr int kLengthSnapNote = kSnapModifiers | 3;    // 0x403: the division
constexpr uint16_t kKeys = kModShift | kModAlt | kModCtrl;
constexpr uint16_t kFine = kModShift | kModAlt;
constexpr uint16_t kEqual = kModShift | kModCtrl;
constexpr int32_t kOneTick = 0x100;

// An event of a folder held by its offset across loops that may move the
// song's memory.
struct HeldEvent {
  int32_t folder = -1;
  uint32_t offset = 0;
  bool valid = false;

  // An event before the list's start or at its end leaves the holder invalid, and Get then answers
  // 0.
  HeldEvent(int32_t f, Ptr32 event) : folder(f) {
    Ptr32 list = SeqEvents(f);
    if (!list || event < list || IsListEnd(ListSpan(list), event)) return;
    offset = event - list;
    valid = true;
  }
  // Looks the list up afresh on each call, so a moved list does no harm. The offset names the same
  // event only while nothing is inserted or removed before it.
  Ptr32 Get() const {
    if (!valid) return 0;
    Ptr32 list = SeqEvents(folder);
    if (!list) return 0;
    Ptr32 e = list + offset;
    return IsListEnd(ListSpan(list), e) ? 0 : e;
  }
};

// The x of the right end of an event's box and its row in the window.
struct EndLine {
  int x = 0, y = 0, h = 0;
  bool shown = false;
};

// Without an event the height stays 0, which ToggleEndLine takes as nothing to draw. Events that
// are not of Launch kind use row 1, and a track below 1 is raised to it. The walk width is put
// back, so measuring leaves no other width behind.
EndLine EndLineOf(EditorWindowPtr window, Ptr32 event) {
  EndLine line;
  if (!event) return line;
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w;
  const BoxExtent box = DragBoxExtent(event, 0, 0);
  walk.w = savedW;
  line.x = box.x + box.w;
  line.h = ArrangeRowHeight(window);
  const int32_t track = IsLaunchKindEvent(event) ? LaunchRef(event).Track() : 1;
  line.y = GetTrackRowTop(window, std::max<int32_t>(1, track));
  return line;
}

// A second call with the same coordinates removes the line, so x, y and h must not change while it
// is shown. The clip is widened to the port for the stroke and then restored for the drawing that
// follows.
void ToggleEndLine(EndLine& line) {
  if (line.h <= 0) return;
  WalkContext& walk = Walk();
  const int32_t left = walk.clipLeft, top = walk.clipTop, right = walk.clipRight, bottom = walk.clipBottom;
  ClipToPort();
  SetPenColor(0x000000);  // inverts whatever lies below
  XorVLine(line.x, line.y, line.h);
  PenFollowsText();
  walk.clipLeft = left;
  walk.clipTop = top;
  walk.clipRight = right;
  walk.clipBottom = bottom;
  ApplyClip();
  line.shown = !line.shown;
}

}  // namespace

// Each step changes the real events, so the next one sends only the difference from the length
// already reached, not from the start length.
bool DragLength(Ptr32 grabbed, int flags) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window || !grabbed) return false;
  const int32_t folder = EditorWindowRef(window).Sequence();
  HeldEvent held(folder, grabbed);
  if (!held.valid) return false;
  // The undo step is saved just before the first change: a drag that
  // changes nothing leaves no step behind.
  bool undoSaved = (flags & kLengthNoUndo) != 0;
  Ptr32 g = held.Get();
  if (!g) return false;
  const bool launchKind = IsLaunchKindEvent(g);
  const int snap = launchKind ? kLengthSnapLaunch : kLengthSnapNote;
  const int32_t startLength = GetEventLength(g);
  int32_t current = startLength;
  PointingHandCursor();
  PrepareDragInfo();
  EndLine line = EndLineOf(window, g);
  ToggleEndLine(line);
  // The base the mouse movement is measured from; restarted when Alt
  // changes (the grid changes with it).
  int32_t baseLength = current;
  int32_t baseMouse = SnapMousePosition(window, snap);
  int startX = Input().mouseX;
  bool altDown = (Input().modifiers & kModAlt) != 0;
  bool first = true;
  int changedEvents = 0;
  host::HWND previous = BeginWindowCapture(Port().window);
  while (MouseButtons() != 0) {
    const uint16_t keys = Input().modifiers & kKeys;
    if (((keys & kModAlt) != 0) != altDown) {
      altDown = !altDown;
      // All three bases restart together, so the next wanted length begins at the one reached
      // instead of jumping by what the other grid makes of the old movement.
      baseLength = current;
      baseMouse = SnapMousePosition(window, snap);
      startX = Input().mouseX;
    }
    if (NeedAutoScroll(kAutoScrollNoVertical)) {
      // The line goes before the scroll, while its coordinates still match the screen, and is then
      // measured anew from the event.
      if (line.shown) ToggleEndLine(line);
      AutoScrollStep();
      line = EndLineOf(window, held.Get());
      ToggleEndLine(line);
    }
    // Positions count 256 to a tick. With Shift and Alt, a base of 2560 (ten ticks) and a mouse 3
    // pixels to the right give 2560 + 768 = 3328, thirteen ticks.
    int64_t wanted = keys == kFine ? int64_t{baseLength} + int64_t{Input().mouseX - startX} * 256
                                   : int64_t{baseLength} + SnapMousePosition(window, snap) - baseMouse;
    // Clamped in 64 bits before the later cast to 32, then cut to whole ticks: -512 becomes 256,
    // and 3400 becomes 3328.
    wanted = std::clamp<int64_t>(wanted, kOneTick, kMaxSnapPosition) & ~int64_t{0xFF};
    const bool equal = keys == kEqual;
    // The first pass comes in without a change too, so that the info line is written at once.
    if (first || wanted != current) {
      if (line.shown) ToggleEndLine(line);
      if (wanted != current) {
        if (!undoSaved) {
          SetUndoName("Length Change");
          MakeUndoWin(kUndoFolder);
          undoSaved = true;
        }
        const int32_t target = static_cast<int32_t>(wanted);
        // With the grabbed event going from 10 to 13 ticks, a selected one of 20 becomes 13 here,
        // but 23 by the difference below.
        if (equal)
          ChangeSeqEvents(folder, kValueLength | kValueAbsolute, target / 256);
        else
          ChangeSeqEvents(folder, kValueLength, (target - current) / 256);
        // The largest count of the whole drag is kept, because the notice after the release speaks
        // for all its steps.
        changedEvents = std::max<int>(changedEvents, ChangedEventCount());
        SyncPlayTables();
        RedrawArrangeContent(kDrawRowsWithSelection);
      }
      g = held.Get();
      if (!g) break;
      // Read back from the event, so the next difference starts from the length it really has
      // rather than the one asked for.
      current = GetEventLength(g);
      line = EndLineOf(window, g);
      ToggleEndLine(line);
      ShowDragInfo(equal ? "Equal Length" : "Length Change", current, true);
      first = false;
    }
    uperiodic();
  }
  EndMouseCapture(previous);
  if (line.shown) ToggleEndLine(line);
  HideDragInfo();
  ArrowCursor();
  if (current == startLength) return false;
  g = held.Get();
  PostChangeNotice(CN_OBJECT_GEOMETRY, 0, folder, 0, changedEvents < 2 ? g : 0, 0);
  return true;
}

int32_t ChangeLeftCorner(Ptr32 grabbed) {
  EditorWindowPtr window = CurrentEditorWindow();
  SongPtr song = CurrentSong();
  if (!window || !IsSong(song) || !IsLaunchKindEvent(grabbed)) return 0;
  const int32_t folder = EditorWindowRef(window).Sequence();
  HeldEvent held(folder, grabbed);
  if (!held.valid) return 0;
  Ptr32 g = held.Get();
  const int32_t shownStart = LaunchShownPosition(PositionOfWord(CellWord(g)));
  // Kept through the drag and taken off the mouse position before snapping, so the start does not
  // jump to the mouse at the press.
  const int32_t grabOffset = MousePosition(window) - shownStart;
  PointingHandCursor();
  PrepareDragInfo();
  OutlineDeltas drawn{};
  bool outlines = DrawDragOutlines(folder, g, drawn, nullptr) > 0;
  int32_t shift = 0;
  bool first = true;
  host::HWND previous = BeginWindowCapture(Port().window);
  while (MouseButtons() != 0) {
    if (NeedAutoScroll(kAutoScrollNoVertical)) {
      // Drawing again with the same deltas takes the outlines off; clearing the flag makes this
      // pass draw them anew at the scrolled place.
      if (outlines) DrawDragOutlines(folder, held.Get(), drawn, nullptr);
      outlines = false;
      AutoScrollStep();
    }
    const int32_t snapped = SnapPosition(MousePosition(window) - grabOffset, folder, kLengthSnapLaunch);
    const int32_t now = shownStart - snapped;
    // The box never shrinks to nothing: its start stays a tick before its end.
    const int32_t length = GetEventLength(held.Get());
    // Positive is to the left: a start of 10240 with the mouse snapped to 7680 gives 2560, ten
    // ticks earlier. To the right, a length of 2560 limits the shift to 256 - 2560 = -2304, nine
    // ticks later, leaving one.
    shift = std::max<int32_t>(now, kOneTick - length);
    const OutlineDeltas wanted{0, 0, shift};
    if (!outlines) {
      outlines = DrawDragOutlines(folder, held.Get(), wanted, nullptr) > 0;
    } else if (!(wanted == drawn)) {
      DrawDragOutlines(folder, held.Get(), wanted, &drawn);
    }
    if (first || !(wanted == drawn)) ShowDragInfo("Left Corner", shownStart - shift, false);
    // Updated only now, since the comparisons above need the deltas of the outlines that were on
    // the screen.
    drawn = wanted;
    first = false;
    // The outlines are taken away around the pass: a redraw in it would
    // leave their inverted pixels behind.
    if (outlines) {
      DrawDragOutlines(folder, held.Get(), drawn, nullptr);
      uperiodic();
      outlines = DrawDragOutlines(folder, held.Get(), drawn, nullptr) > 0;
    } else {
      uperiodic();
    }
  }
  EndMouseCapture(previous);
  if (outlines) DrawDragOutlines(folder, held.Get(), drawn, nullptr);
  HideDragInfo();
  ArrowCursor();
  // The edit below takes whole ticks: 700 is cut to 512 and sent as -2, while 200 becomes 0 and
  // ends without an undo step.
  shift &= ~0xFF;
  if (shift == 0) return 0;
  SetUndoName("Left Corner Change");
  MakeUndoWin(kUndoFolder);
  g = held.Get();
  if (!g) return 0;
  // Read before the edit, so that the address is not used after it.
  const int32_t played = g ? LaunchRef(g).Sequence() : -1;
  ChangeSeqEvents(folder, kValueMoveKeepEvents, -shift / 256);
  SyncPlayTables();
  // Both contents differ now: the folder's Launches start elsewhere, and the events of the played
  // sequence were shifted against its start to keep their song time.
  PostChangeNotice(CN_SEQUENCE_CONTENT, 0, folder, 0, 0, 0);
  if (played > 0) PostChangeNotice(CN_SEQUENCE_CONTENT, 0, played, 0, 0, 0);
  return shift;
}

}  // namespace orvandel
