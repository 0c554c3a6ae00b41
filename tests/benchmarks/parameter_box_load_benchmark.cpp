// Figures for the arrange parameter box and the track list's reorder on a
// large folder: 64 tracks with 100 Launches each (6,400 Launches, all
// selected, one of them transposed).  It reports per-pass latencies (p50,
// p99, max) of the box's full merge over every selected Launch, of the
// incremental merge of one more Launch, and of a track moved down and back
// with all its Launches renumbered, and checks the results (the count,
// the transpose's differs flag, the track order restored); it exits 1
// when one is wrong.
//
//   parameter_box_load_benchmark            500 passes
//   parameter_box_load_benchmark --quick    50 passes (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editors/arrange/track_list_clicks.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/parameter_block.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTracks = 64;
constexpr int kLaunchesPerTrack = 100;
// Positions and lengths here are 3840 shifted left by 8, so one bar is 0xF0000. Launch 0 of a
// track starts at 0x870000, Launch 1 at 0x960000, and so on in steps of one bar.
constexpr int32_t kLaunchBar = 3840 << 8;
constexpr int32_t kLaunchOrigin = 0x870000;

// Answers with the default button at once and puts the text on stderr, apart from the figures on
// stdout.
int QuietAlert(int defaultButton, const std::string& text) {
  std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

struct Figures {
  double p50 = 0, p99 = 0, max = 0;
};
// Sorts the caller's vector in place and reads the figures by index; an empty one gives zeros.
// With 500 samples p50 is item 250 and p99 item 495; with 50 samples p99 is item 49, the same as
// the maximum.
Figures Summarise(std::vector<double>& ms) {
  Figures f;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.p50 = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  f.max = ms.back();
  return f;
}
double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
void Print(const char* what, Figures f) {
  std::printf("%s: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", what, f.p50, f.p99, f.max);
}

int Run(int passes) {
  InitMemory();
  SetAlertObserver(&QuietAlert);
  const uint32_t size = 8 * 1024 * 1024;
  Handle songHandle = NewHandleClear(size);
  // Locked before its address is taken, because the song is used through that address until the
  // handle is disposed of at the end.
  HLock(songHandle);
  Ptr32 song = HandleData(songHandle);
  SongHeaderRef(song).SetBlockEnd(song + size - kBlockEndGap);
  SetCurrentSong(song);
  InitNewSongInBlock();
  const int32_t folder = NewSequence();
  if (folder <= 0) return 1;
  SequenceRef(GetSeqPtr(folder)).SetFlags(SequenceRef(GetSeqPtr(folder)).Flags() | kSeqFlagFolder);
  SequenceRef(GetSeqPtr(folder)).SetLength((kLaunchesPerTrack + 1) * kLaunchBar);
  for (int t = 0; t < kTracks; ++t)
    if (InsertTrack(folder, -1, 64) <= 0) return 1;
  const int32_t pattern = NewSequence();
  if (pattern <= 0) return 1;
  // The pattern is exactly as long as the spacing of the Launches, so those on one track follow
  // each other without gap or overlap. All 6,400 Launches play this one sequence.
  SequenceRef(GetSeqPtr(pattern)).SetLength(kLaunchBar);
  // Bars outside, tracks inside: Launches are created in rising position, 64 at each bar, so a new
  // one never belongs before an earlier one.
  for (int b = 0; b < kLaunchesPerTrack; ++b)
    for (int t = 1; t <= kTracks; ++t)
      if (!CreateSeqOnTrack(folder, kLaunchOrigin + b * kLaunchBar, pattern, t, false)) {
        std::fprintf(stderr, "Launch %d on track %d not placed\n", b, t);
        return 1;
      }
  // Each track its own instrument number, so the order can be checked.
  for (int t = 1; t <= kTracks; ++t)
    TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), t)).SetInstrument(static_cast<int16_t>(100 + 4 * (t - 1)));
  // The end lies far beyond the last Launch, so the whole folder is selected; the merge count
  // checked below depends on it.
  SelectRange(folder, 0, 0x7F000000, 0, 0, false);
  // One Launch differs in its transpose.
  Ptr32 last = 0;
  Ptr32 list = SeqEvents(folder);
  const CellSpan span = ListSpan(list);
  // Ends with the last Launch in the list. Its cell address is used again by the incremental
  // merges, which all run before tracks are moved.
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    if (CellStatus(c) == kStatusLaunch) last = c;
  if (!last) return 1;
  LaunchRef(last).SetTranspose(12);

  // Becomes the exit code. Once it is 1 it stays 1, and the checks print details only while it is
  // 0, so just the first wrong result is described.
  int result = 0;
  std::vector<double> full, incremental, moves;
  for (int i = 0; i < passes; ++i) {
    const Clock::time_point start = Clock::now();
    // A second argument of 0 merges the whole selection afresh. It must also drop the extra Launch
    // counted by the previous pass, or the count would not be 6,400 again.
    LoadSequenceParameterBox(folder, 0);
    full.push_back(Since(start));
    ParameterBlockRef block = FolderParameterBlock(folder);
    if (block.Count() != kTracks * kLaunchesPerTrack || !(block.Differs() & kDiffersTranspose)) {
      if (!result) std::printf("merged %d Launches, differs 0x%04x\n", block.Count(), block.Differs());
      result = 1;
    }
    const Clock::time_point one = Clock::now();
    // Merges one cell into the state the full merge just left, so the order of the two calls
    // matters. This Launch is already in the selection and is counted a second time: 6,401.
    LoadSequenceParameterBox(folder, static_cast<int32_t>(last));
    incremental.push_back(Since(one));
    if (FolderParameterBlock(folder).Count() != kTracks * kLaunchesPerTrack + 1) {
      if (!result) std::printf("the incremental merge counted %d\n", FolderParameterBlock(folder).Count());
      result = 1;
    }
  }
  // Fewer rounds than for the merges: 101 for 500 passes, 11 for 50.
  for (int i = 0; i < passes / 5 + 1; ++i) {
    const Clock::time_point start = Clock::now();
    const int32_t down = MoveTrackToRow(folder, 2, kTracks - 1, false);
    // Starts from the row the first move returned, so the same track travels back to row 2.
    const int32_t back = MoveTrackToRow(folder, down, 2, false);
    // Half the time of the round trip, which makes each sample the mean of one move down and one
    // move up.
    moves.push_back(Since(start) / 2);
    if (down != kTracks - 1 || back != 2) {
      if (!result) std::printf("the track went to %d and back to %d\n", down, back);
      result = 1;
    }
  }
  // Instrument numbers identify the tracks: track 1 must have 100, track 2 104 and track 64 352. A
  // track left in the wrong row shows up here even if both moves returned the expected rows.
  Ptr32 header = GetSeqPtr(folder);
  for (int t = 1; t <= kTracks; ++t)
    if (TrackEntryRef(GetTrackEntry(header, t)).Instrument() != 100 + 4 * (t - 1)) {
      if (!result)
        std::printf("track %d plays %d of %d tracks\n", t, TrackEntryRef(GetTrackEntry(header, t)).Instrument(),
                    TrackCount(header));
      result = 1;
    }

  char what[160];
  std::snprintf(what, sizeof what, "parameter box merged over %d selected Launches", kTracks * kLaunchesPerTrack);
  Print(what, Summarise(full));
  Print("parameter box merged with one more Launch", Summarise(incremental));
  std::snprintf(what, sizeof what, "a track of %d Launches moved across %d tracks", kLaunchesPerTrack, kTracks);
  Print(what, Summarise(moves));
  if (result) std::printf("a result was wrong (count, differs flag or track order)\n");
  // The current song is cleared first, so that it does not point into the block once that is
  // freed.
  SetCurrentSong(0);
  DisposeHandle(songHandle);
  return result;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  // The flag is recognised only as the first argument.
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  return orvandel::Run(quick ? 50 : 500);
}
