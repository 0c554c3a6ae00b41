#include "editors/arrange/launch_drag.h"


#include <cstdlib>

#include "editors/arrange/arrange_parameter_box.h"
#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/drag_outlines.h"
#include "editors/arrange/drag_targets.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/launch_track_checks.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/time_axis.h"
#include "forms/change_queue.h"
#include "platform/drawing_port.h"
#include "platform/document_order.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "host/user/window_calls.h"
#include "platform/mouse_input.h"
#include "song/change_notices.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/list_items.h"
#include "song/event_search.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_pointers.h"
#include "song/track_objects.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kBeatGridBelowZoom = 15;
constexpr uint16_t kFineMove = kModShift | kModAlt;
constexpr int kNoUndo = 0x01;
constexpr int kAxisLockPixels = 3;

}  // namespace

LaunchDragState& LaunchDrag() {
  static LaunchDragState state;
  return state;
}

int DragSnapWord(EditorWindowPtr window, bool note, bool launchKind) {
  int grid = window && EditorWindowRef(window).ZoomH() < kBeatGridBelowZoom ? 2 : 1;
  if (note) grid += 1;
  return grid | kSnapModifiers | (launchKind ? kSnapLaunch : 0);
}

void DragPositionAt(MovingCopy& copy, int32_t sequence) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window) return;
  LaunchDragState& d = LaunchDrag();
  int32_t position = 0;
  if ((d.snapWord & kSnapModifiers) && (Input().modifiers & (kModShift | kModAlt | kModCtrl)) == kFineMove) {
    position = d.lastUnsnapped - d.grabOffset + (Input().mouseX - d.lastMouseX) * 256;
  } else {
    const int32_t mouse = MousePosition(window);
    d.lastMouseX = Input().mouseX;
    d.lastUnsnapped = mouse & ~0xFF;
    position = SnapPosition(mouse - d.grabOffset, sequence, d.snapWord);
  }
  copy.word = (static_cast<uint32_t>(position) & 0x7FFFFF00u) | StatusOfWord(copy.word);
  if (StatusOfWord(copy.word) >= kStatusLaunch && StatusOfWord(copy.word) < kStatusLaunch + 0x10) {
    const int32_t row = GetTrackRowAtMouse();
    if (row > 0 && d.startRow > 0) {
      const int32_t track = TrackOfWord(d.startTrackWord) + row - d.startRow;
      copy.trackWord = TrackWord(track < 1 ? 1 : track);
    }
  }
}

bool& DragAxisLockPreference() {
  static bool on = false;
  return on;
}

int32_t DragSelectedLaunches(Ptr32 grabbed, int flags) {
  EditorWindowPtr window = CurrentEditorWindow();
  if (!window || !IsLaunchKindEvent(grabbed)) return -1;
  const int32_t folder = EditorWindowRef(window).Sequence();
  Ptr32 list = SeqEvents(folder);
  if (!list || grabbed < list) return -1;
  const uint32_t offset = grabbed - list;
  const MovingCopy g{CellWord(grabbed), LaunchRef(grabbed).TrackWord()};
  LaunchDragState& d = LaunchDrag();
  d = LaunchDragState{};
  d.snapWord = DragSnapWord(window, false, true);
  d.pressModifiers = Input().modifiers;
  d.axisLock = DragAxisLockPreference();
  const int16_t startX = Input().mouseX;
  const int16_t startY = Input().mouseY;
  d.startRow = GetTrackRowAtMouse();
  d.startTrackWord = g.trackWord;
  d.snapCorrection = PositionOfWord(g.word) - SnapPosition(PositionOfWord(g.word), folder, d.snapWord);
  MovingCopy m = g;
  d.grabOffset = 0;
  DragPositionAt(m, folder);
  d.grabOffset = MousePosition(window) - PositionOfWord(g.word);
  d.active = true;
  LaunchDragInProgress() = true;
  PrepareDragInfo();
  auto grabbedNow = [&]() -> Ptr32 {
    Ptr32 l = SeqEvents(folder);
    return l && IsLaunchKindEvent(l + offset) ? l + offset : 0;
  };
  auto deltasOf = [&](const MovingCopy& c) {
    return OutlineDeltas{PositionOfWord(c.word) - PositionOfWord(g.word), TrackOfWord(c.trackWord) - TrackOfWord(g.trackWord), 0};
  };
  // The position under the mouse with the grid correction applied.
  auto update = [&]() {
    DragPositionAt(m, folder);
    // The dragged Launches keep their distance from the grid.
    m.word = (static_cast<uint32_t>(PositionOfWord(m.word) + d.snapCorrection) & 0x7FFFFF00u) | StatusOfWord(m.word);
  };
  const SongPtr song = CurrentSong();
  DragTarget target = ChooseDragTarget(window, song, folder, false, 0, 0);
  OutlineDeltas shown{};
  bool outlines = DrawDragOutlines(folder, grabbedNow(), shown, nullptr) > 0;
  uint16_t lastKeys = 0xFFFF;
  uint16_t infoKeys = 0xFFFF;
  const char* infoLabel = nullptr;
  host::HWND previous = BeginWindowCapture(Port().window);
  while (MouseButtons() != 0) {
    const uint16_t keys = Input().modifiers & (kModShift | kModAlt | kModCtrl);
    // Each press of Shift alone flips the axis lock.
    if (keys == kModShift && lastKeys != kModShift && lastKeys != 0xFFFF) d.axisLock = !d.axisLock;
    lastKeys = keys;
    const bool fine = keys == kFineMove;
    if (fine) Input().mouseY = startY;  // a fine move keeps the row
    update();
    if (d.axisLock && !fine) {
      const int dx = std::abs(Input().mouseX - startX), dy = std::abs(Input().mouseY - startY);
      if (dy >= dx && dy > kAxisLockPixels)
        Input().mouseX = startX;  // a vertical move keeps the time
      else
        Input().mouseY = startY;  // else the row stays
      update();
    }
    // The target under the mouse: another window of this song or of
    // another one, or a Launch of the window's folder that plays a folder.
    {
      host::POINT screen{Input().mouseX, Input().mouseY};
      host::ClientToScreen(Port().window, &screen);
      SongPtr underSong = 0;
      const EditorWindowPtr under = EditorWindowAtScreenPoint(screen, &underSong);
      target = ChooseDragTarget(window, song, folder, false, under, underSong);
      if (target.window == window) TakeFolderLaunchTarget(target, folder, MousePosition(window), TrackOfWord(m.trackWord));
      if (target.circular) m = g;  // nothing moves while refused
    }
    const OutlineDeltas now = deltasOf(m);
    if (!outlines)
      outlines = DrawDragOutlines(folder, grabbedNow(), now, nullptr) > 0;
    else
      DrawDragOutlines(folder, grabbedNow(), now, &shown);
    shown = now;
    d.published = LaunchShownPosition(PositionOfWord(m.word)) + WindowSeqStartOf(window);
    const char* label = DragInfoLabel(target, (keys & kModCtrl) != 0);
    if (keys != infoKeys || label != infoLabel || !(now == d.infoDeltas)) {
      infoKeys = keys;
      infoLabel = label;
      ShowDragInfo(label, d.published, false);
    }
    d.infoDeltas = now;
    // Notices and the hover highlight may redraw the window: the outlines
    // are taken away around the pass, or a redraw would leave their
    // inverted pixels behind.
    if (outlines) {
      DrawDragOutlines(folder, grabbedNow(), shown, nullptr);
      uperiodic();
      outlines = DrawDragOutlines(folder, grabbedNow(), shown, nullptr) > 0;
    } else {
      uperiodic();
    }
  }
  EndMouseCapture(previous);
  if (outlines) DrawDragOutlines(folder, grabbedNow(), shown, nullptr);
  HideDragInfo();
  d.active = false;
  LaunchDragInProgress() = false;
  d.published = 0;
  const int32_t timeDelta = (PositionOfWord(m.word) - PositionOfWord(g.word)) / 256;
  const int32_t rowDelta = TrackOfWord(m.trackWord) - TrackOfWord(g.trackWord);
  // The grabbed Launch must still be where it was.
  list = SeqEvents(folder);
  if (!target.circular && (!list || !IsLaunchKindEvent(list + offset))) return -1;
  LaunchDrop drop;
  drop.song = song;
  drop.source = folder;
  drop.target = target;
  drop.timeDelta = timeDelta;
  drop.rowDelta = rowDelta;
  drop.copy = ((Input().modifiers | d.pressModifiers) & kModCtrl) != 0;
  drop.noUndo = (flags & kNoUndo) != 0;
  const int32_t moved = ApplyLaunchDrop(drop);
  // The window the drop went to comes to the front (with its document,
  // whose song the drop into another song left current).
  if (moved >= 0 && target.window != window) {
    if (WindowRecord* record = RecordOfEditorWindow(target.window)) {
      if (record->window) host::BringWindowToTop(record->window);
      if (record->document) TopDocument(record->document);
    }
  }
  uperiodic();
  return moved;
}

}  // namespace orvandel
