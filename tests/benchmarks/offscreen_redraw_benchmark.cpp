// A full offscreen redraw of an 800 x 440 window: the buffer made, the
// whole client erased and drawn (a grid of 30 rows: framed and filled
// boxes, number runs in cells, labels, lines and an icon per row), then
// copied to the window at the bracket's end.  Reports p50, p99 and max per
// redraw in milliseconds, and the full redraw once more with the drawing
// layer's row paths off (the pixel loops) for comparison; never fails on
// timing, but exits 1 when the window does not show the drawing.
//   build/tests/offscreen_redraw_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/screen_port.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/gdi/pixel_rows.h"
#include "host/user.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/offscreen_buffer.h"
#include "platform/window_port.h"

namespace orvandel {
namespace {

constexpr int kWidth = 800, kHeight = 440;
constexpr int kRows = 30;

// An icon record of 12 x 12 pixels (a frame).
std::vector<uint8_t> FrameIcon() {
  std::vector<uint8_t> icon = {12, 0, 1, 0, 0, 0, 12, 0, 2, 0, 2, 0};
  for (int row = 0; row < 12; ++row) {
    uint16_t bits = (row == 0 || row == 11) ? 0x000F : 0x7FEF;  // clear bits are ink
    icon.push_back(static_cast<uint8_t>(bits >> 8));
    icon.push_back(static_cast<uint8_t>(bits));
  }
  return icon;
}

// `buffer`: inside an offscreen bracket; `content`: the drawing itself.
void Redraw(const std::vector<uint8_t>& icon, bool buffer = true, bool content = true) {
  Walk().drawing = 1;
  bool buffered = buffer && BeginOffscreen();
  if (!content) {
    if (buffered) EndOffscreen();
    return;
  }
  ResetTextColor();
  ResetBackColor();
  EraseBox(0, 0, kWidth, kHeight);
  SetFontSize(12);
  int rowHeight = kHeight / kRows - 1;
  char number[32];
  for (int row = 0; row < kRows; ++row) {
    int y = 2 + row * (rowHeight + 1);
    DrawBox(4, y, 150, rowHeight - 1, static_cast<uint16_t>(0x8000 | ((row % 15 + 1) << 8)));
    DrawTextAt(8, y, "Track");
    for (int col = 0; col < 8; ++col) {
      int x = 170 + col * 78;
      DrawBox(x, y, 72, rowHeight - 1, static_cast<uint16_t>(0x4000 | (2 + (row + col) % 12)));
      std::snprintf(number, sizeof number, "%d:%02d", row + 1, col * 7 % 60);
      DrawTextRun(x + 4, y, number);
    }
    DrawHLine(0, y + rowHeight, kWidth);
    DrawIcon(kWidth - 20, y, icon.data(), 4);
  }
  for (int i = 0; i < 20; ++i) InvertVStrip(180 + i * 30, 0, kHeight);
  if (buffered) EndOffscreen();
}

bool Drawn(host::HDC windowDc) {
  // The first row's frame ring is text-coloured, its box filled with
  // bank 1 row 1, the line below the row black.
  host::COLORREF ring = host::GetPixel(windowDc, 3, 10) & 0x00FFFFFF;
  host::COLORREF fill = host::GetPixel(windowDc, 140, 12) & 0x00FFFFFF;
  host::COLORREF line = host::GetPixel(windowDc, 5, 2 + kHeight / kRows - 1) & 0x00FFFFFF;
  return ring == 0 && fill == (BrushRowColour(1) & 0x00FFFFFF) && line == 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  int rounds = quick ? 30 : 500;
  std::string home = (fs::temp_directory_path() / "orvandel-redraw-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "RedrawBenchmark";
  host::RegisterClassA(&wc);
  host::HWND window = host::CreateWindowExA(0, "RedrawBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                            orvandel::kWidth, orvandel::kHeight, 0, 0, 0, 0);
  orvandel::SavedWindowPort saved = orvandel::EnterWindowPort(nullptr, window, 32);
  orvandel::ClipToPort();
  host::HDC windowDc = orvandel::Port().dc;
  std::vector<uint8_t> icon = orvandel::FrameIcon();
  orvandel::Redraw(icon);  // warm up: fonts and brushes are made on first use
  if (!orvandel::Drawn(windowDc)) {
    std::printf("the window does not show the redraw\n");
    return 1;
  }
  struct Figures {
    double p50, p99, max;
  };
  auto measure = [&](bool buffer, bool content) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
      auto start = std::chrono::steady_clock::now();
      orvandel::Redraw(icon, buffer, content);
      auto end = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
    return Figures{at(0.5), at(0.99), times.back()};
  };
  Figures copyOnly = measure(true, false);
  Figures direct = measure(false, true);
  Figures full = measure(true, true);
  // The same full redraw with the drawing layer's row paths off: the pixel
  // loops they stand in for, measured under the same load.
  host::SetRowFastPaths(false);
  Figures loops = measure(true, true);
  host::SetRowFastPaths(true);
  bool ok = orvandel::Drawn(windowDc) && orvandel::OffscreenNesting() == 0;
  orvandel::LeaveWindowPort(saved);
  host::DestroyWindow(window);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  std::printf("offscreen redraw of an %d x %d window, %d redraws each (milliseconds per redraw)\n", orvandel::kWidth,
              orvandel::kHeight, rounds);
  std::printf("  full redraw:        p50 %.3f  p99 %.3f  max %.3f  (target: under 2)\n", full.p50, full.p99, full.max);
  std::printf("  bracket and copy:   p50 %.3f  p99 %.3f  max %.3f\n", copyOnly.p50, copyOnly.p99, copyOnly.max);
  std::printf("  drawing, no buffer: p50 %.3f  p99 %.3f  max %.3f\n", direct.p50, direct.p99, direct.max);
  std::printf("  full, pixel loops:  p50 %.3f  p99 %.3f  max %.3f  (row paths %.1fx faster at p50)\n", loops.p50,
              loops.p99, loops.max, full.p50 > 0 ? loops.p50 / full.p50 : 0.0);
  if (!ok) std::printf("the window does not show the last redraw\n");
  return ok ? 0 : 1;
}
