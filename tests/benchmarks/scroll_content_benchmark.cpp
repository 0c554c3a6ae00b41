// Figures for scrolling the content of an editor window: 800 x 440 pixels of
// content moved by 16 pixels (vertically and horizontally) with the
// uncovered strip made the pending update region.  Reports p50, p99 and
// max per scroll, and checks that the pixels moved (exit 1 when not).
//
//   scroll_content_benchmark            2000 scrolls per direction
//   scroll_content_benchmark --quick    200 (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/editor_frame.h"
#include "forms/scrolling.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/mem/bytes.h"
#include "host/user.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/handle_memory.h"
#include "platform/window_helpers.h"
#include "platform/window_port.h"

namespace {

constexpr int kContentW = 800, kContentH = 440;

struct Figures {
  double p50, p99, max;
};

Figures Of(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<size_t>(q * times.size()))]; };
  return {at(0.5), at(0.99), times.back()};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvandel;
  namespace fs = std::filesystem;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rounds = quick ? 200 : 2000;
  std::string home = (fs::temp_directory_path() / "orvandel-scroll-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);

  // A window whose frame leaves exactly 800 x 440 of content: a title bar
  // (17) and both bars (16).
  const int width = kContentW + 16, height = kContentH + 17 + 16;
  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "ScrollBenchmark";
  host::RegisterClassA(&wc);
  host::HWND hwnd = host::CreateWindowExA(0, "ScrollBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0, width,
                                          height, 0, 0, 0, 0);
  SavedWindowPort saved = EnterWindowPort(nullptr, hwnd, 32);
  ClipToPort();
  Handle block = NewHandleClear(kEditorWindowSize);
  HLock(block);
  const EditorWindowPtr window = HandleData(block);
  EditorFrameRef frame(window);
  frame.SetKind(kEditorWindowKindLive);
  frame.SetWidth(static_cast<int16_t>(width));
  frame.SetHeight(static_cast<int16_t>(height));
  frame.SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar);
  Walk().currentWindow = window;
  FrameRect box;
  GetContentRect(window, &box, 0);
  if (box.w != kContentW || box.h != kContentH) {
    std::printf("the content is %d x %d, not 800 x 440\n", box.w, box.h);
    return 1;
  }
  // Stripes to see the move.
  for (int y = box.y; y < box.y + box.h; y += 32) FillBox(box.x, y, box.w, 1);
  auto run = [&](int dx, int dy) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
      ClipToPort();
      const int sign = i % 2 ? -1 : 1;
      auto start = std::chrono::steady_clock::now();
      ScrollContentBy(sign * dx, sign * dy, window);
      auto end = std::chrono::steady_clock::now();
      ClearUpdateRegion();
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      if (!LastScrollMovedPixels()) return std::vector<double>{};
    }
    return times;
  };
  // The pixels moved: after one scroll by 16 the stripe at the top is 16
  // rows higher (out of the box), the one at 32 at 16.
  ClipToPort();
  ScrollContentBy(0, 16, window);
  ClearUpdateRegion();
  ClipToPort();
  if ((host::GetPixel(Port().dc, box.x + 10, box.y + 16) & 0x00FFFFFF) != 0) {
    std::printf("the content did not move\n");
    return 1;
  }
  ScrollContentBy(0, -16, window);
  ClearUpdateRegion();
  const std::vector<double> vertical = run(0, 16);
  const std::vector<double> horizontal = run(16, 0);
  if (vertical.empty() || horizontal.empty()) {
    std::printf("a scroll redrew everything instead of moving the pixels\n");
    return 1;
  }
  const Figures v = Of(vertical), h = Of(horizontal);
  std::printf("scroll 800 x 440 by 16 pixels, %d scrolls each\n", rounds);
  std::printf("  vertical:   p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", v.p50, v.p99, v.max);
  std::printf("  horizontal: p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", h.p50, h.p99, h.max);
  std::printf("  target: under 1 ms (p50 %s)\n", std::max(v.p50, h.p50) < 1.0 ? "met" : "not met");
  LeaveWindowPort(saved);
  DisposeHandle(block);
  return 0;
}
