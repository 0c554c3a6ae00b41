// Figures for the arrange window's rubber band over a big song: 10,000
// Launches (50 tracks of 200), the band growing from the top left corner
// by a few pixels a pass and shrinking back, each pass flipping the
// selection of the Launches it reaches or leaves and redrawing them.  It
// reports per-pass latencies (p50, p99, max) and checks that the band
// selected exactly the Launches it covered at its widest; it exits 1 when
// not.
//
//   rubber_band_benchmark            2000 passes
//   rubber_band_benchmark --quick    200 passes (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/arrange/arrange_rubber_band.h"
#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/arrange_window.h"
#include "forms/rubber_band.h"
#include "forms/walk_context.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/list_items.h"
#include "tests/benchmarks/arrange_bench_song.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTracks = 50;
constexpr int kPerTrack = 200;
constexpr int kSteps = 40;  // passes from the smallest band to the widest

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

BandRect BandAt(int step) {
  const int16_t x = static_cast<int16_t>(4 + step * 10), y = static_cast<int16_t>(4 + step * 5);
  return BandRect{BandPoint{2, 2}, BandPoint{x, y}};
}

// Whether every Launch selected is one the band covers, and the other way.
bool SelectionMatches(int32_t folder, const BandRect& band) {
  Ptr32 list = SeqEvents(folder);
  const CellSpan span = ListSpan(list);
  for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
    if (!IsLaunchKindEvent(e)) continue;
    const LaunchBoxPlace box = LaunchBoxOf(CurrentEditorWindow(), e);
    const bool inside = box.visible && BoxMeetsBand(box.x, box.y, box.w, box.h, band);
    if (inside != IsCellSelected(e)) return false;
  }
  return true;
}

int Run(int passes) {
  bench::ArrangeBenchSong s;
  if (!s.Make(kTracks, kPerTrack, 4, "RubberBandBenchmark")) return 1;
  DeselectAll(SeqEvents(s.folder));
  BandSelection& selection = ArrangeBandSelection();
  selection = BandSelection{};
  selection.folder = s.folder;
  RubberBandState& band = RubberBand();
  band.start = BandPoint{2, 2};
  band.current = BandAt(0);
  band.previous = band.current;
  Walk().currentWindow = s.window;
  std::vector<double> ms;
  bool matches = true;
  int flipped = 0;
  for (int i = 0; i < passes + 10; ++i) {
    // Out to the widest band and back to the smallest.
    const int phase = i % (2 * kSteps);
    const int step = phase < kSteps ? phase + 1 : 2 * kSteps - phase - 1;
    band.previous = band.current;
    band.current = BandAt(step);
    auto t0 = Clock::now();
    ArrangeBandPass(band);
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    flipped += selection.passChanged;
    if (i >= 10) ms.push_back(elapsed);
    if (step == kSteps && !SelectionMatches(s.folder, band.current)) matches = false;
  }
  s.Leave();
  const Figures f = Summarise(ms);
  std::printf("rubber-band pass over %d Launches (%d flipped in all): p50 %.3f ms, p99 %.3f ms, max %.3f ms over %d "
              "passes\n",
              kTracks * kPerTrack, flipped, f.p50, f.p99, f.max, passes);
  if (!matches || flipped == 0) {
    std::printf("the band did not select what it covered\n");
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  std::string home = (fs::temp_directory_path() / "orvandel-rubber-band-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);
  const int result = orvandel::Run(quick ? 200 : 2000);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return result;
}
