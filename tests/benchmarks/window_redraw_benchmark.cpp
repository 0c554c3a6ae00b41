// A full offscreen redraw of an 800 x 440 window: the drawing bracket's
// buffer erased, the client filled with a grid of boxes and lines, and the
// buffer copied to the window once.  Reports p50, p99 and max per redraw;
// never fails on timing, exits 1 when the window does not show the drawing.
//   build/tests/window_redraw_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_startup.h"
#include "host/gdi/shapes.h"
#include "host/kernel/clock.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/frame_window.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

constexpr int kWidth = 800, kHeight = 440;

int32_t Redraw(int32_t, int32_t) {
  BeginDrawing(true);
  EraseBox(0, 0, kWidth, kHeight);
  for (int y = 0; y < kHeight; y += 20) {
    for (int x = 0; x < kWidth; x += 40) DrawBox(x + 2, y + 2, 36, 16, static_cast<uint16_t>(2 + (x / 40) % 12));
    DrawHLine(0, y, kWidth);
  }
  for (int x = 0; x < kWidth; x += 40) DrawVLine(x, 0, kHeight);
  EndDrawing();
  return 0;
}

struct Figures {
  double p50, p99, max;
};

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  using namespace orvandel;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rounds = quick ? 50 : 1000;
  std::filesystem::path home = std::filesystem::temp_directory_path() / ("orvandel-redraw-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("ORVANDEL_HOME", home.c_str(), 1);
  host::UseVirtualClock();
  FillDocumentTypesAndHooks();
  if (!InitWindowSystem() || !CreateFrameWindow()) {
    std::fprintf(stderr, "no window system\n");
    return 1;
  }
  host::MoveWindow(FrameWindow(), 0, 0, 1200, 800, host::TRUE);
  host::ShowWindow(FrameWindow(), host::SW_SHOWNORMAL);
  AllocWindowClasses();
  WindowRecord* window = NewWindow(0x20080008, host::RECT{10, 44, 10 + kWidth, 44 + kHeight}, "redraw", 40,
                                   kNoSizeLimit, kNoSizeLimit);
  if (!window) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  CallWindowFunction(window, Redraw);  // warm up
  std::vector<double> times;
  const int copiesBefore = OffscreenCopies();
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    CallWindowFunction(window, Redraw);
    auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
  Figures f{at(0.5), at(0.99), times.back()};
  // Every redraw reached the window once, and the window shows the grid.
  host::HDC dc = host::GetDC(window->window);
  const bool line = (host::GetPixel(dc, 5, 20) & 0xFFFFFF) == 0;
  const bool paper = (host::GetPixel(dc, 1, 1) & 0xFFFFFF) == 0xFFFFFF;
  host::ReleaseDC(window->window, dc);
  const bool copies = OffscreenCopies() - copiesBefore == rounds;
  std::printf("offscreen redraw of an %d x %d window, %d redraws (milliseconds per redraw)\n", kWidth, kHeight,
              rounds);
  std::printf("  p50 %.3f  p99 %.3f  max %.3f (target: under 2)\n", f.p50, f.p99, f.max);
  ResetWindowManagerForTesting();
  host::DestroyWindow(FrameWindow());
  std::filesystem::remove_all(home);
  if (!line || !paper || !copies) {
    std::fprintf(stderr, "wrong result: line %d paper %d copies %d\n", line, paper, copies);
    return 1;
  }
  return 0;
}
