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
#include "editors/matrix/matrix_key_axis.h"
#include "forms/auto_scroll.h"
#include "forms/mouse_input.h"
#include "forms/mouse_position.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/user/window_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/port_switching.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/song_header.h"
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
    if (window != d.home) {
      // Over another window the copy takes the row under the mouse there.
      if (row > 0) copy.trackWord = TrackWord(row);
    } else if (row > 0 && d.startRow > 0) {
      const int32_t track = TrackOfWord(d.startTrackWord) + row - d.startRow;
      copy.trackWord = TrackWord(track < 1 ? 1 : track);
    }
  } else if (EditorWindowRef(window).Type() == WT_MATRIX) {
    const int pitch = PitchAtY(window, Input().mouseY);
    copy.data = static_cast<uint16_t>((pitch << 8) | (copy.data & 0x80FF));
  }
}

bool DragAxisLockPreference() { return Preferences().LimitLaunchDrag(); }

DragPort::DragPort(EditorWindowPtr home) : home_(home), shown_(home) { SavePortState(&saved_); }

DragPort::~DragPort() { Show(home_); }

bool DragPort::Show(EditorWindowPtr window) {
  if (window == shown_) return true;
  if (window == home_) {
    RestorePortState(saved_);
    SetCurrentEditorWindow(home_);
  } else {
    WindowRecord* record = RecordOfEditorWindow(window);
    if (!record || !record->window) return false;
    MakeWindowPort(record);
    ClipToPort();
    SetCurrentEditorWindow(window);
    Walk().currentWindow = window;
    UpdateMousePosition();
  }
  shown_ = window;
  return true;
}

namespace {

// What the drag shows over the window: the outlines at their deltas and
// the Launch of a folder under a drop, both inverted so that drawing them
// again takes them away.
struct DragOverlay {
  OutlineDeltas deltas;
  int32_t highlightIn = -1;  // the folder holding the highlighted Launch
  uint32_t highlightOffset = 0;
  friend bool operator==(const DragOverlay&, const DragOverlay&) = default;
};

}  // namespace

void ScrollDragPass(const DragPort& port, EditorWindowPtr window, int* startX, int* startY,
                    const std::function<void()>& erase) {
  erase();
  AutoScrollStep();
  if (port.Shown() != window) return;
  *startX -= AutoScroll().movedX;
  *startY -= AutoScroll().movedY;
  LaunchDragState& d = LaunchDrag();
  d.lastMouseX = static_cast<int16_t>(d.lastMouseX - AutoScroll().movedX);
}

DragTarget ShowTargetUnderMouse(DragPort& port, EditorWindowPtr window, SongPtr song, int32_t source, bool notes,
                                bool ownWhenCircular, const std::function<void()>& erase) {
  host::POINT screen{Input().mouseX, Input().mouseY};
  host::ClientToScreen(Port().window, &screen);
  SongPtr underSong = 0;
  const EditorWindowPtr under = EditorWindowAtScreenPoint(screen, &underSong);
  DragTarget target = ChooseDragTarget(window, song, source, notes, under, underSong);
  if (ownWhenCircular && target.circular) target = ChooseDragTarget(window, song, source, notes, 0, 0);
  if (target.window != port.Shown()) {
    erase();
    if (!port.Show(target.window)) target = ChooseDragTarget(window, song, source, notes, 0, 0);
    if (port.Shown() != target.window) port.Show(window);
  }
  return target;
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
  d.home = window;
  d.snapWord = DragSnapWord(window, false, true);
  d.pressModifiers = Input().modifiers;
  d.axisLock = DragAxisLockPreference();
  int startX = Input().mouseX;
  int startY = Input().mouseY;
  d.startRow = GetTrackRowAtMouse();
  d.startTrackWord = g.trackWord;
  d.snapCorrection = PositionOfWord(g.word) - SnapPosition(PositionOfWord(g.word), folder, d.snapWord);
  MovingCopy m = g;
  d.grabOffset = 0;
  // A fine move counts from the press when Shift and Alt are held from it:
  // the last normal pass is the press itself.
  d.lastMouseX = Input().mouseX;
  d.lastUnsnapped = MousePosition(window) & ~0xFF;
  DragPositionAt(m, folder);
  d.grabOffset = MousePosition(window) - PositionOfWord(g.word);
  d.active = true;
  LaunchDragInProgress() = true;
  // The clip becomes the port: the rows under the mouse are found over the
  // whole window.
  ClipToPort();
  PrepareDragInfo();
  ResetAutoScroll();
  auto grabbedNow = [&]() -> Ptr32 {
    Ptr32 l = SeqEvents(folder);
    return l && IsLaunchKindEvent(l + offset) ? l + offset : 0;
  };
  auto deltasOf = [&](const MovingCopy& c) {
    return OutlineDeltas{PositionOfWord(c.word) - PositionOfWord(g.word), TrackOfWord(c.trackWord) - TrackOfWord(g.trackWord), 0};
  };
  // The position under the mouse with the grid correction applied.
  auto update = [&](int32_t sequence) {
    DragPositionAt(m, sequence);
    // The dragged Launches keep their distance from the grid.
    m.word = (static_cast<uint32_t>(PositionOfWord(m.word) + d.snapCorrection) & 0x7FFFFF00u) | StatusOfWord(m.word);
  };
  // The overlay in the port: drawn, or (drawn again) erased.
  bool overlayOn = false;
  DragOverlay shown{};
  auto toggle = [&](const DragOverlay& o) {
    const int drawn = DrawDragOutlines(folder, grabbedNow(), o.deltas, nullptr);
    const bool lit = o.highlightIn >= 0 && ToggleDropHighlight(o.highlightIn, o.highlightOffset);
    return drawn > 0 || lit;
  };
  auto erase = [&]() {
    if (overlayOn) toggle(shown);
    overlayOn = false;
  };
  auto draw = [&](const DragOverlay& o) {
    if (overlayOn && o == shown) return;
    erase();
    shown = o;
    overlayOn = toggle(o);
  };
  const SongPtr song = CurrentSong();
  DragTarget target = ChooseDragTarget(window, song, folder, false, 0, 0);
  draw(DragOverlay{});
  uint16_t lastKeys = 0xFFFF;
  uint16_t infoKeys = 0xFFFF;
  const char* infoLabel = nullptr;
  host::HWND previous = BeginWindowCapture(Port().window);
  {
    DragPort port(window);
    while (MouseButtons() != 0) {
      const uint16_t keys = Input().modifiers & (kModShift | kModAlt | kModCtrl);
      // Each press of Shift alone flips the axis lock.
      if (keys == kModShift && lastKeys != kModShift && lastKeys != 0xFFFF) d.axisLock = !d.axisLock;
      lastKeys = keys;
      const bool fine = keys == kFineMove;
      bool scrolled = false;
      // A redraw in the last pass may have left a clip of its own.
      ClipToPort();
      if (!fine && NeedAutoScroll(0)) {
        // Beyond the content's edges the window under the mouse scrolls; the
        // start point moves with its content, the outlines wait a pass.
        ScrollDragPass(port, window, &startX, &startY, erase);
        scrolled = true;
      } else {
        // The target under the mouse: another window of this song or of
        // another one; its window becomes the port.
        target = ShowTargetUnderMouse(port, window, song, folder, false, false, erase);
      }
      const bool home = port.Shown() == window;
      if (fine && home) Input().mouseY = static_cast<int16_t>(startY);  // a fine move keeps the row
      const int32_t into = target.sequence >= 0 ? target.sequence : folder;
      update(into);
      if (d.axisLock && !fine && home && !target.circular) {
        const int dx = std::abs(Input().mouseX - startX), dy = std::abs(Input().mouseY - startY);
        if (dy >= dx && dy > kAxisLockPixels)
          Input().mouseX = static_cast<int16_t>(startX);  // a vertical move keeps the time
        else
          Input().mouseY = static_cast<int16_t>(startY);  // else the row stays
        update(into);
      }
      // Over a Launch of a folder (in the window's own folder) the drop goes
      // into that folder.
      if (!scrolled && target.song == song) {
        // Launch positions stand against the song's Launch origin.
        const int32_t stored = MousePosition(port.Shown()) - kBarOnePosition + SongHeaderRef(song).StartOffset();
        TakeFolderLaunchTarget(target, folder, stored, TrackOfWord(m.trackWord));
      }
      if (target.circular) m = g;  // nothing moves while refused
      DragOverlay now{deltasOf(m)};
      if (target.intoFolder && !target.circular) {
        now.highlightIn = target.launchIn;
        now.highlightOffset = target.launchOffset;
      }
      if (!scrolled) draw(now);
      d.published = LaunchShownPosition(PositionOfWord(m.word)) + WindowSeqStartOf(window);
      const char* label = DragInfoLabel(target, (keys & kModCtrl) != 0);
      if (keys != infoKeys || label != infoLabel || !(now.deltas == d.infoDeltas)) {
        infoKeys = keys;
        infoLabel = label;
        ShowDragInfo(label, d.published, false);
      }
      d.infoDeltas = now.deltas;
      // Notices and the hover highlight may redraw the window: the overlay
      // is taken away around the pass, or a redraw would leave its
      // inverted pixels behind.
      const bool wasOn = overlayOn;
      erase();
      uperiodic();
      if (wasOn) draw(now);
    }
    erase();
  }
  EndMouseCapture(previous);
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
