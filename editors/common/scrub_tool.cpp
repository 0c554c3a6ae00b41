/*
 * Runs the mouse loop that moves the song position or finds a cut while a button is down. The
 * transport state is saved, changed for the scrub, and put back after the release. Each turn
 * scrolls if needed, reads the snapped position and hands it to the deferred locate. A divide then
 * saves an undo step and splits at the last cut; position mode only records its last target.
 */
#include "editors/common/scrub_tool.h"

#include "editors/common/position_line.h"
#include "editors/common/time_axis.h"
#include "engine/locate.h"
#include "engine/playback_start.h"
#include "engine/scrub_playback.h"
#include "engine/transport_operations.h"
#include "forms/auto_scroll.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/positions.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "song/object_placement.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int32_t kScrubBarOne = 0x960000;
constexpr int kDivideSnap = kSnapModifiers | 3;  // 0x403: the division, keys finer
constexpr int kClockGrid = 4;
constexpr int kDivisionGrid = 3;
constexpr int kFineZoomBelow = 12;
constexpr uint8_t kScrubSoloFixed = 3;
constexpr int kSplitMode = kSplitCutNotesAsk | kSplitSelectRight;  // 129
constexpr int kSplitModeRepeat = kSplitMode | kSplitRepeat;       // 161
constexpr int kScrubStop = 1;  // scrub at the rate, the song stops after

// The folder's event time of a cut (a Launch-kind cut is a stored Launch
// position).
int32_t ShownCut(Ptr32 event, int32_t cut) {
  SongPtr song = CurrentSong();
  if (!IsLaunchKindEvent(event) || !IsSong(song)) return cut;
  return cut + kScrubBarOne - SongHeaderRef(song).StartOffset();
}

}  // namespace

int32_t DividePositionAt(Ptr32 event) {
  EditorWindowPtr window = CurrentEditorWindow();
  SongPtr song = CurrentSong();
  if (!window || !IsSong(song)) return 0;
  const int32_t folder = EditorWindowRef(window).Sequence();
  // Taken off before snapping, so the grid applies to the stored Launch position; ShownCut adds
  // the same amount back.
  const int32_t grab = IsLaunchKindEvent(event) ? kScrubBarOne - SongHeaderRef(song).StartOffset() : 0;
  return SnapPosition(MousePosition(window) - grab, folder, kDivideSnap);
}

int32_t ScrubTool(bool startPlaying, Ptr32 event, bool divide) {
  EditorWindowPtr window = CurrentEditorWindow();
  SongPtr song = CurrentSong();
  if (!window || !IsSong(song)) return 0;
  EditorWindowRef w(window);
  const int32_t folder = w.Sequence();
  SongHeaderRef header(song);
  const uint8_t savedSolo = header.Solo();
  const uint8_t savedCycle = header.Cycle();
  const uint16_t modifiers = Input().modifiers;
  // A divide during playback leaves the transport alone: solo, cycle and locate steps below all
  // depend on this flag.
  const bool scrub = !(divide && header.Playing());
  const int grid = w.ZoomH() < kFineZoomBelow ? kClockGrid : kDivisionGrid;
  const int32_t folderStart = WindowSeqStartOf(window);
  auto position = [&]() -> int32_t {
    if (divide) return DividePositionAt(event);
    return SnapMousePosition(window, (Input().modifiers & kModAlt) ? 0 : grid) + folderStart;
  };
  int32_t at = position();
  if (divide) {
    EraseSongPositionLine(window);
    WindowBeingPositioned() = window;
  }
  if (event && scrub && savedSolo != kScrubSoloFixed) {
    SetSoloMode(1);
    SelectLaunchesDeep(folder, false);
    PostChangeNotice(CN_SOLO, 0, 0, 0, 0, 0);
  }
  if (scrub) {
    BeginScrubPlayback(divide ? folderStart : at, startPlaying ? 0 : kScrubStop);
    // Cleared for the scrub only; the value saved above returns after EndScrubPlayback.
    header.SetCycle(0);
    if (startPlaying) header.SetPlaying(1);
    WaitForPlaybackStart();
  }
  int32_t last = at;
  while (MouseButtons() != 0) {
    // Shift and Alt held together suppress scrolling. The position is read after the scroll step,
    // since scrolling changes what lies under a still mouse.
    if ((Input().modifiers & (kModShift | kModAlt)) != (kModShift | kModAlt) && NeedAutoScroll(0)) AutoScrollStep();
    at = position();
    if (scrub) {
      // A new locate is asked for only when the snapped position moved; otherwise the pending one
      // is resumed.
      if (at == last)
        ResumeDeferredLocate();
      else
        LocateDeferred(divide ? ShownCut(event, at) + folderStart : at);
    }
    last = at;
    WindowBeingPositioned() = window;
    uperiodic();
  }
  WindowBeingPositioned() = 0;
  // Same condition as at the start, so solo is put back only where it was switched.
  if (event && scrub && savedSolo != kScrubSoloFixed) SetSoloMode(savedSolo);
  if (scrub) {
    EndScrubPlayback();
    SongHeaderRef(song).SetCycle(savedCycle);
  }
  if (!divide) {
    // The position the drag ended at is the last one asked for.
    SetLastLocateTarget(at);
    return at;
  }
  WaitMouseUpIdle();
  SetUndoName("Divide");
  // Must precede the split, so that the undo step holds the undivided folder.
  MakeUndoWin(kUndoFolder);
  // Ctrl counts whether it was held at the start of the drag or is held now.
  SplitAtPosition(kSequenceList, folder, ShownCut(event, at), ((modifiers | Input().modifiers) & kModCtrl) ? kSplitModeRepeat : kSplitMode, 0, 0);
  return at;
}

}  // namespace orvandel
