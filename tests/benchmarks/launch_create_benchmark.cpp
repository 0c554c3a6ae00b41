// Figures for making Launches one at a time, as a pencil in the arrange
// window or a paste makes them: `CreateSeqOnTrack` of one pattern
// sequence, round the 16 tracks of a folder, one bar apart, every fourth
// Launch looped, into a folder of 2,000, 8,000 and 32,000 Launches (a song
// holds fewer sequences than that: the Launches share one).  It
// reports the time to make them all (wall and CPU time: the CPU time is
// what a loaded machine leaves comparable) and per Launch, and the ratio
// of the CPU times between sizes beside the ratio of the sizes (the same
// ratio: the time grows linearly).  It checks that every Launch was made and exits 1
// when not; it never fails on timing.
//
//   launch_create_benchmark            2k, 8k and 32k Launches
//   launch_create_benchmark --quick    2k and 8k
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_tables.h"
#include "tests/benchmarks/run_figures.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTracks = 16;
constexpr int32_t kBar = 3840 << 8;
constexpr int32_t kOrigin = 0x960000;

int QuietAlert(int defaultButton, const std::string& text) {
  std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

// The Launches of a folder.
int CountLaunches(int32_t folder) {
  Ptr32 list = SeqEvents(folder);
  CellSpan span = ListSpan(list);
  int n = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
    n += CellStatus(c) == kStatusLaunch;
  return n;
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Times {
  double wall = -1;
  double cpu = -1;
};

// The milliseconds to make `count` Launches in a new song; negative when
// one was not made.
Times MakeLaunches(int count) {
  const Times failed;
  const uint32_t blockSize = 96u << 20;
  Handle block = NewHandleClear(blockSize);
  if (!block) return failed;
  HLock(block);
  SongPtr song = HandleData(block);
  SongHeaderRef(song).SetBlockEnd(song + blockSize - kBlockEndGap);
  SetCurrentSong(song);
  InitNewSongInBlock();
  if (!IsSong(song)) return failed;
  const int32_t folder = NewSequence();
  if (folder <= 0) return failed;
  SequenceRef(GetSeqPtr(folder)).SetFlags(SequenceRef(GetSeqPtr(folder)).Flags() | kSeqFlagFolder);
  for (int t = 0; t < kTracks; ++t)
    if (InsertTrack(folder, -1, 64) <= 0) return failed;
  const int32_t pattern = NewSequence();
  if (pattern <= 0) return failed;
  SequenceRef(GetSeqPtr(pattern)).SetLength(kBar);
  auto t0 = Clock::now();
  const double cpu0 = CpuMs();
  for (int i = 0; i < count; ++i) {
    const int32_t position = kOrigin + (i / kTracks) * kBar;
    Ptr32 launch = CreateSeqOnTrack(folder, position, pattern, 1 + i % kTracks, false);
    if (!launch) {
      std::fprintf(stderr, "Launch %d not made\n", i);
      return failed;
    }
    if (i % 4 == 0) LaunchRef(launch).SetFlags(LaunchRef(launch).Flags() | 0x02);
  }
  Times times;
  times.wall = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  times.cpu = CpuMs() - cpu0;
  const int made = CountLaunches(folder);
  SetCurrentSong(0);
  DisposeHandle(block);
  if (made != count) {
    std::fprintf(stderr, "%d Launches in the folder, %d made\n", made, count);
    return failed;
  }
  return times;
}

int Run(bool quick) {
  InitMemory();
  SetAlertObserver(&QuietAlert);
  std::vector<int> sizes = {2000, 8000};
  if (!quick) sizes.push_back(32000);
  std::printf("Launches made one at a time (CreateSeqOnTrack, %d tracks, every fourth looped)\n", kTracks);
  double previous = 0;
  int previousSize = 0;
  for (int n : sizes) {
    const Times t = MakeLaunches(n);
    if (t.cpu < 0) return 1;
    std::printf("%6d Launches  wall %9.1f ms  CPU %9.1f ms  %7.2f us CPU a Launch", n, t.wall, t.cpu,
                t.cpu * 1000.0 / n);
    if (previous > 0)
      std::printf("  x%.1f the CPU time for x%.1f the Launches", t.cpu / previous,
                  static_cast<double>(n) / previousSize);
    std::printf("\n");
    previous = t.cpu;
    previousSize = n;
  }
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) { return orvandel::RunWithQuickFlag(argc, argv, &orvandel::Run); }
