// Drawing music glyphs into an offscreen surface: black heads, sharps and
// G clefs at the symbol sets of 4, 12 and 20 pixels, unscaled (the set's
// own size) and scaled (one pixel smaller than the design size of the next
// set up, which stretches it).  Reports glyphs per second for each; never
// fails on timing, but exits 1 when a glyph draws no ink.  Each case also
// reports p50, p99 and max of its batches of 100 glyphs.
//   build/tests/glyph_draw_benchmark [--quick]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/user.h"
#include "platform/drawing_port.h"
#include "platform/window_port.h"
#include "score/draw/glyph_drawing.h"
#include "score/model/symbol_sets.h"
#include "tests/benchmarks/run_figures.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kBatch = 100;

int InkPixels(host::HDC dc) {
  int n = 0;
  for (int y = 0; y < kHeight; y += 1)
    for (int x = 0; x < kWidth; x += 1) n += (host::GetPixel(dc, x, y) & 0x00FFFFFF) != 0x00FFFFFF;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  int rounds = quick ? 2000 : 20000;
  std::string home = (fs::temp_directory_path() / "orvandel-glyphs-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "GlyphBenchmark";
  host::RegisterClassA(&wc);
  host::HWND window =
      host::CreateWindowExA(0, "GlyphBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0, 64, 64, 0, 0, 0, 0);
  orvandel::SavedWindowPort saved = orvandel::EnterWindowPort(nullptr, window, 32);
  host::HDC windowDc = orvandel::Port().dc;
  host::HDC dc = host::CreateCompatibleDC(windowDc);
  host::HBITMAP bitmap = host::CreateCompatibleBitmap(windowDc, kWidth, kHeight);
  host::HGDIOBJ previous = host::SelectObject(dc, bitmap);
  orvandel::Port().dc = dc;
  orvandel::IndexAllSymbolSets();

  struct Case {
    const char* name;
    int pixelSpace;  // staff space drawn: the set's own size, or one that scales it
  };
  const Case cases[] = {{"set 2 (4 px) unscaled", 4},  {"set 5 (12 px) unscaled", 12},
                        {"set 6 (20 px) unscaled", 20}, {"set 5 scaled to 11 px", 11},
                        {"set 6 scaled to 18 px", 18},  {"set 6 scaled to 30 px", 30}};
  const uint16_t codes[] = {0x202, 0x403, 0x100};
  bool ok = true;
  std::printf("glyph_draw_benchmark: %d glyphs per case\n", rounds);
  for (const Case& c : cases) {
    orvandel::SetScoreResolution(c.pixelSpace * 32);
    orvandel::SetStaffSizeMetrics(0);
    host::RECT all{0, 0, kWidth, kHeight};
    host::FillRect(dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
    std::vector<double> batches;
    auto start = std::chrono::steady_clock::now();
    auto batchStart = start;
    for (int i = 0; i < rounds; ++i) {
      int x = 20 + (i * 37) % (kWidth - 200), y = 120 + (i * 53) % (kHeight - 300);
      orvandel::DrawGlyph(x, y, codes[i % 3]);
      if ((i + 1) % kBatch == 0) {
        auto now = std::chrono::steady_clock::now();
        batches.push_back(std::chrono::duration<double, std::milli>(now - batchStart).count());
        batchStart = now;
      }
    }
    auto end = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(end - start).count();
    int ink = InkPixels(dc);
    ok = ok && ink > 0;
    std::printf("  %-26s %10.0f glyphs/s  (set %d at %d/%d, %d ink pixels)\n", c.name, rounds / seconds,
                orvandel::ScoreScale().set, orvandel::ScoreScale().scaleNumerator,
                orvandel::ScoreScale().scaleDenominator, ink);
    if (!batches.empty()) orvandel::Report("    per 100 glyphs", batches);
  }
  orvandel::Port().dc = windowDc;
  host::SelectObject(dc, previous);
  host::DeleteDC(dc);
  host::DeleteObject(bitmap);
  orvandel::LeaveWindowPort(saved);
  host::DestroyWindow(window);
  fs::remove_all(home);
  if (!ok) std::fprintf(stderr, "glyph_draw_benchmark: a case drew no ink\n");
  return ok ? 0 : 1;
}
