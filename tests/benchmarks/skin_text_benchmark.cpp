// Skins and text measurement: a mixer-sized skinned panel (the texture over
// 700 x 420 pixels, then 16 strips of a skin fader lowered to 200 pixels,
// its plate at the cap and four knobs) drawn whole, and 10,000 text
// measurements in fonts of 20 descriptions that the cache already holds.
// Reports p50, p99 and max in milliseconds; never fails on timing, but
// exits 1 when the window does not show the panel.
//   build/tests/skin_text_benchmark [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/bitmap_skins.h"
#include "forms/skin_elements.h"
#include "forms/text_fonts.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/user.h"
#include "platform/drawing_port.h"
#include "platform/window_port.h"

namespace {

// Times two workloads through the same Measure template while one popup window of the panel's size
// is the drawing port. Each workload runs once unmeasured first, so first-use costs stay out of
// the figures. The first panel draw also supplies the pixel that decides the exit code. The
// figures are printed only after the port, window, fonts and temporary folder are given back.
constexpr int kPanelWidth = 700, kPanelHeight = 420;

struct Figures {
  double p50, p99, max;
};

// Each call of body is timed on its own and gets its round number, so a workload can vary from
// round to round. rounds must be at least 1, since times.back() needs an entry.
template <typename F>
Figures Measure(int rounds, F&& body) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    body(i);
    auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  // The index is cut down to a whole number: 200 rounds give entry 99 for p50 and 197 for p99,
  // while 5 rounds give entry 3 for p99, the second largest.
  auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
  return Figures{at(0.5), at(0.99), times.back()};
}

void DrawSkinnedPanel(int round) {
  orvandel::FillTextured(orvandel::SkinBox{0, 0, kPanelWidth, kPanelHeight}, nullptr);
  for (int c = 0; c < 16; ++c) {
    const int x = 8 + c * 42;
    // Stays within 0 .. 180 and changes every round, so the plates move between redraws: round 10,
    // strip 15 gives 235 % 181 = 54, a plate at y 254.
    const int cap = (round * 7 + c * 11) % 181;
    orvandel::DrawSkinFader(x + 8, 200, 200, 200, 200, 0);
    orvandel::DrawSkinPlate(x, 200 + cap, 30, false);
    for (int k = 0; k < 4; ++k) orvandel::DrawSkinKnob(x, 10 + k * 46, -1, (round + c * 8 + k * 30) & 127, k != 1, 1, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rounds = quick ? 20 : 200;
  std::string home = (fs::temp_directory_path() / "orvandel-skins-XXXXXX").string();
  // mkdtemp replaces the X's in place, so home then holds the real folder name.
  if (!mkdtemp(home.data())) return 1;
  setenv("ORVANDEL_HOME", home.c_str(), 1);

  host::WNDCLASSA wc{};
  wc.lpfnWndProc = &host::DefWindowProcA;
  wc.lpszClassName = "SkinBenchmark";
  host::RegisterClassA(&wc);
  host::HWND window = host::CreateWindowExA(0, "SkinBenchmark", "", host::WS_POPUP | host::WS_VISIBLE, 0, 0,
                                            kPanelWidth, kPanelHeight, 0, 0, 0, 0);
  orvandel::SavedWindowPort saved = orvandel::EnterWindowPort(nullptr, window, 32);
  orvandel::WalkContext& walk = orvandel::Walk();
  walk.clipLeft = 0;
  walk.clipTop = 0;
  walk.clipRight = kPanelWidth;
  walk.clipBottom = kPanelHeight;
  orvandel::ApplyClip();
  DrawSkinnedPanel(0);
  // The point lies left of the first strip (x 8) and above the first knob (y 10), so it tests the
  // texture fill; a white pixel counts as not drawn.
  const bool ok = (host::GetPixel(orvandel::Port().dc, 4, 4) & 0x00FFFFFF) != 0x00FFFFFF;
  orvandel::ClearRecordedBitmapDraws();
  // Clearing the recorded draws is part of the timed body, so its cost is in the panel's figures.
  const Figures panel = Measure(rounds, [](int round) {
    DrawSkinnedPanel(round);
    orvandel::ClearRecordedBitmapDraws();
  });

  std::vector<orvandel::FontDescription> descriptions;
  // The third field, 10 + i, differs for each i, which keeps all 20 descriptions distinct although
  // the other fields repeat.
  for (int i = 0; i < 20; ++i)
    descriptions.push_back({static_cast<int16_t>(i % 3), static_cast<int16_t>(i % 8), static_cast<int16_t>(10 + i),
                            static_cast<int16_t>(i % 2)});
  orvandel::TextBounds bounds;
  for (const orvandel::FontDescription& d : descriptions) orvandel::MeasureTextInFont(d, "Allegro", 7, &bounds);
  const Figures text = Measure(quick ? 5 : 20, [&](int) {
    for (int i = 0; i < 10000; ++i)
      orvandel::MeasureTextInFont(descriptions[static_cast<size_t>(i % 20)], "Allegro", 7, &bounds);
  });

  // Read before FreeAllFonts, so that it counts the fonts the measurements used.
  const size_t cached = orvandel::TextFontCacheSize();
  orvandel::LeaveWindowPort(saved);
  host::DestroyWindow(window);
  orvandel::FreeAllFonts();
  std::error_code ignored;
  fs::remove_all(home, ignored);
  std::printf("skinned %d x %d panel (texture, 16 faders with plates, 64 knobs), %d redraws (ms per redraw)\n",
              kPanelWidth, kPanelHeight, rounds);
  std::printf("  p50 %.3f  p99 %.3f  max %.3f\n", panel.p50, panel.p99, panel.max);
  std::printf("10,000 text measurements over 20 cached descriptions (ms per 10,000)\n");
  std::printf("  p50 %.3f  p99 %.3f  max %.3f  (%zu fonts cached)\n", text.p50, text.p99, text.max, cached);
  if (!ok) std::printf("the window does not show the panel\n");
  return ok ? 0 : 1;
}
