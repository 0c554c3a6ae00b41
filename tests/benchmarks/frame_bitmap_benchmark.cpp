// Redrawing a skinned panel: a 1000 x 800 panel of frame A drawn whole, and
// the same panel redrawn under a 20 x 20 clip (the pieces outside the clip
// are not drawn).  Reports p50, p99 and max per redraw in milliseconds and
// the ratio of the two; never fails on timing, but exits 1 when the window
// does not show the panel.
//   build/tests/frame_bitmap_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/bitmap_skins.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/user.h"
#include "platform/drawing_port.h"
#include "platform/frame_bitmaps.h"
#include "platform/window_port.h"

namespace {

constexpr int kWidth = 1000, kHeight = 800;

void SetClip(int x, int y, int w, int h) {
  orvandel::WalkContext& c = orvandel::Walk();
  c.clipLeft = x;
  c.clipTop = y;
  c.clipRight = x + w;
  c.clipBottom = y + h;
  orvandel::ApplyClip();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  int rounds = quick ? 20 : 200;
  std::string home = (fs::temp_directory_path() / "orvandel-frames-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "FrameBenchmark";
  host::RegisterClassA(&wc);
  host::HWND window = host::CreateWindowExA(0, "FrameBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0, kWidth,
                                            kHeight, 0, 0, 0, 0);
  orvandel::SavedWindowPort saved = orvandel::EnterWindowPort(nullptr, window, 32);
  host::HDC dc = orvandel::Port().dc;
  SetClip(0, 0, kWidth, kHeight);
  orvandel::DrawFrameBitmapA(0, 0, kWidth, kHeight, orvandel::kFrameAll);
  // The middle of the panel shows the bitmap, not the window's white.
  bool ok = (host::GetPixel(dc, kWidth / 2, kHeight / 2) & 0x00FFFFFF) != 0x00FFFFFF;

  struct Figures {
    double p50, p99, max;
  };
  auto measure = [&](int x, int y, int w, int h) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
      SetClip(x, y, w, h);
      orvandel::ClearRecordedBitmapDraws();
      auto start = std::chrono::steady_clock::now();
      orvandel::DrawFrameBitmapA(0, 0, kWidth, kHeight, orvandel::kFrameAll);
      auto end = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
    return Figures{at(0.5), at(0.99), times.back()};
  };
  Figures whole = measure(0, 0, kWidth, kHeight);
  size_t wholePieces = orvandel::RecordedBitmapDraws().size();
  Figures small = measure(490, 390, 20, 20);
  size_t smallPieces = orvandel::RecordedBitmapDraws().size();
  orvandel::LeaveWindowPort(saved);
  host::DestroyWindow(window);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  std::printf("frame A over a %d x %d panel, %d redraws each (milliseconds per redraw)\n", kWidth, kHeight, rounds);
  std::printf("  whole panel:   p50 %.3f  p99 %.3f  max %.3f  (%zu pieces)\n", whole.p50, whole.p99, whole.max,
              wholePieces);
  std::printf("  20 x 20 clip:  p50 %.3f  p99 %.3f  max %.3f  (%zu pieces)\n", small.p50, small.p99, small.max,
              smallPieces);
  std::printf("  ratio whole / clipped at p50: %.1f\n", small.p50 > 0 ? whole.p50 / small.p50 : 0.0);
  if (!ok) std::printf("the window does not show the panel\n");
  return ok ? 0 : 1;
}
