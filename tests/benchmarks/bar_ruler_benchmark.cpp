// Figures for laying out the bar ruler of a window over a song with many
// time signature changes: 3,000 bars, 1,000 changes among them, walked
// whole in one ruler pass (the clip wide enough for every bar) and in
// windows 800 pixels wide scrolled across the song.  It reports per-walk
// latencies (p50, p99, max) and checks that the walk met every bar and
// every signature change; it exits 1 when not.
//
//   bar_ruler_benchmark            200 walks of each kind
//   bar_ruler_benchmark --quick    20 walks (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editors/common/bar_ruler.h"
#include "editors/common/time_axis.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/editor_window_record.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kRulerBenchBar1 = 0x960000;
constexpr int kBars = 3000;
constexpr int kChanges = 1000;

int CountAlert(int defaultButton, const std::string& text) {
  std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

struct CountingSink final : RulerSink {
  void Mark(const RulerMark& m) override {
    if (m.kind == RulerMarkKind::BarLine) ++bars;
    if (m.kind == RulerMarkKind::Numerator) ++signatures;
  }
  int bars = 0;
  int signatures = 0;
};

struct Figures {
  double p50 = 0, p99 = 0, max = 0;  // milliseconds per walk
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

int Run(int walks) {
  InitMemory();
  SetAlertObserver(&CountAlert);
  const uint32_t size = 4 * 1024 * 1024;
  Handle song = NewHandleClear(size);
  HLock(song);
  Ptr32 block = HandleData(song);
  SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
  SetCurrentSong(block);
  InitNewSongInBlock();
  // Signatures alternate between 2/4 and 3/4 every third bar (3,000 bars
  // of 4/4 would not fit the list).
  int32_t position = kRulerBenchBar1;
  int bars = 0, changes = 0;
  for (; bars < kBars; ++bars) {
    if (bars % 3 == 0 && changes < kChanges) {
      const int numerator = changes % 2 ? 3 : 2;
      if (!AddTimeSignature(0, position, numerator, 2, 0, 0, false)) {
        std::fprintf(stderr, "signature %d not added\n", changes);
        return 1;
      }
      ++changes;
    }
    const int numerator = (changes - 1) % 2 ? 3 : 2;
    position += numerator * 960 * 256;
  }

  Handle windowHandle = NewHandleClear(kEditorWindowSize);
  HLock(windowHandle);
  EditorWindowPtr window = HandleData(windowHandle);
  EditorWindowRef w(window);
  w.SetKind(kEditorWindowKindLive);
  w.SetType(0x4000 | 40);  // a time axis over the song's signatures
  w.SetZoomH(21);

  bool ok = true;
  // The whole ruler in one walk.
  std::vector<double> whole;
  for (int i = 0; i < walks; ++i) {
    CountingSink sink;
    auto t0 = Clock::now();
    // From bar 1 (its x 10 is the left drawing limit) over every bar.
    WalkBarRuler(window, RulerBox{0, 0, 800, 24, 10 + kRulerLeftMargin, 30000}, nullptr, sink);
    whole.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    // The list keeps its first signature at its start, left of bar 1: the
    // walk from bar 1 meets every other change.
    if (sink.bars < kBars || sink.signatures < kChanges - 1) {
      std::fprintf(stderr, "whole ruler: %d bars, %d signatures\n", sink.bars, sink.signatures);
      ok = false;
      break;
    }
  }
  // Windows 800 pixels wide across the song at 60 ticks per pixel.
  w.SetZoomH(11);
  std::vector<double> scrolled;
  const int64_t songPixels = int64_t{position - kRulerBenchBar1} / 256 / 60;
  for (int i = 0; i < walks; ++i) {
    w.SetScrollX(static_cast<int32_t>(songPixels * i / std::max(walks, 1)));
    CountingSink sink;
    auto t0 = Clock::now();
    WalkBarRuler(window, RulerBox{0, 0, 800, 24, 0, 800}, nullptr, sink);
    scrolled.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (sink.bars == 0) ok = false;
  }
  Figures a = Summarise(whole), b = Summarise(scrolled);
  std::printf("%-40s %5d walks   p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", "ruler of 3000 bars, 1000 changes",
              static_cast<int>(whole.size()), a.p50, a.p99, a.max);
  std::printf("%-40s %5d walks   p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", "800-pixel window scrolled across",
              static_cast<int>(scrolled.size()), b.p50, b.p99, b.max);
  if (!ok) std::printf("RULER CHECK FAILED\n");
  SetCurrentSong(0);
  DisposeHandle(windowHandle);
  DisposeHandle(song);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  return orvandel::Run(quick ? 20 : 200);
}
