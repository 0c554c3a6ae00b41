// Figures for dragging many Launches in the arrange window: 1,000 selected
// Launches (20 tracks of 50) whose outlines follow the mouse, each pass
// erasing the outlines at the old deltas and drawing them at the new ones,
// then running `uperiodic`; and the move applied at the release, with the
// undo image of the folder saved first.  It reports per-pass latencies
// (p50, p99, max) and checks that every outline was drawn and that the
// move moved every Launch; it exits 1 when not.
//
//   launch_drag_benchmark            2000 passes, 200 moves
//   launch_drag_benchmark --quick    200 passes, 20 moves (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/arrange/drag_outlines.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/undo.h"
#include "tests/benchmarks/arrange_bench_song.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTracks = 20;
constexpr int kPerTrack = 50;
constexpr int kSelected = kTracks * kPerTrack;

struct Figures {
  double p50 = 0, p99 = 0, max = 0;
};
Figures Summarise(std::vector<double>& ms) {
  Figures f;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.p50 = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  f.max = ms.back();
  return f;
}

int Run(int passes, int moves) {
  bench::ArrangeBenchSong s;
  if (!s.Make(kTracks, kPerTrack, 8, "LaunchDragBenchmark")) return 1;
  SelectAll(SeqEvents(s.folder));
  Preferences().SetUndoUnasked(true);
  Ptr32 grabbed = FindLaunchOnTrack(SeqEvents(s.folder), TrackWord(1));
  bool drawnAll = true;
  std::vector<double> ms;
  OutlineDeltas shown{};
  if (DrawDragOutlines(s.folder, grabbed, shown, nullptr) != kSelected) drawnAll = false;
  for (int i = 0; i < passes + 10; ++i) {
    // The mouse wanders a bar right and a row down and back.
    const OutlineDeltas now{(i % 8) * (bench::kLaunchBar / 4), (i / 8) % 2, 0};
    auto t0 = Clock::now();
    const int drawn = DrawDragOutlines(s.folder, grabbed, now, &shown);
    uperiodic();
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!(now == shown) && drawn != kSelected) drawnAll = false;
    shown = now;
    if (i >= 10) ms.push_back(elapsed);
  }
  DrawDragOutlines(s.folder, grabbed, shown, nullptr);
  // The move at the release: the undo image, then the time and the row.
  std::vector<double> apply;
  bool moved = true;
  for (int i = 0; i < moves + 2; ++i) {
    const int32_t sign = i % 2 == 0 ? 1 : -1;
    const int32_t before = PositionOfWord(CellWord(FindLaunchOnTrack(SeqEvents(s.folder), TrackWord(1))));
    auto t0 = Clock::now();
    SetUndoName("Drag");
    MakeUndo(kUndoTwoSequences, s.folder, s.folder);
    ChangeSeqEvents(s.folder, kValuePosition, sign * (bench::kLaunchBar >> 8));
    const int32_t changed = ChangedEventCount();
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const int32_t after = PositionOfWord(CellWord(FindLaunchOnTrack(SeqEvents(s.folder), TrackWord(1))));
    if (changed != kSelected || after != before + sign * bench::kLaunchBar) moved = false;
    if (i >= 2) apply.push_back(elapsed);
  }
  s.Leave();
  const Figures f = Summarise(ms);
  std::printf("drag pass, %d selected Launches (outlines erased and drawn, uperiodic): "
              "p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d passes\n",
              kSelected, f.p50, f.p99, f.max, passes);
  const Figures a = Summarise(apply);
  std::printf("move of %d Launches applied with its undo image: p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d moves\n",
              kSelected, a.p50, a.p99, a.max, moves);
  if (!drawnAll) {
    std::printf("not every outline was drawn\n");
    return 1;
  }
  if (!moved) {
    std::printf("the move did not move every Launch\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::string home = (fs::temp_directory_path() / "orvandel-launch-drag-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);
  const int result = orvandel::Run(quick ? 200 : 2000, quick ? 20 : 200);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return result;
}
