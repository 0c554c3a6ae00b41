// End to end: a format-1 Standard MIDI File with three named tracks opens
// in the arrange window; `arrange list` logs each of its objects with its
// box on the screen, and the screenshot shows the ruler strip above the
// rows with a bar line at the left edge of each box that starts on a bar,
// and the song position line through the rows at bar 1; after two seconds
// of playing the line stands a bar further on, and after thirty (Play
// switches catch on) the window has scrolled on past its right edge.  The
// frame's vertical zoom button makes the rows tall enough for the notes in
// miniature; on the X11 desktop (Xvfb) the program shows the same pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_run.h"
#include "host/gdi/png.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace arrange_window_script_test {
namespace {

using orvandel::testing_support::Differing;
using orvandel::testing_support::FindProgram;
using orvandel::testing_support::ReadXwd;
using orvandel::testing_support::RunTool;
using orvandel::testing_support::Started;
using orvandel::testing_support::StartProgramOnDisplay;
using orvandel::testing_support::StartXvfb;

using orvandel::testing_support::three_part_song::Bytes;
using orvandel::testing_support::three_part_song::Listed;
using orvandel::testing_support::three_part_song::ListedLaunches;
using orvandel::testing_support::three_part_song::SourceFile;

class ArrangeWindowScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ArrangeWindowScriptTest() : ScriptedRunTest("orvandel-arrangewindow") {}
  void WriteSource() {
    Bytes source = SourceFile();
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

// The arrange window "From Three" is 800 x 440 client pixels; its vertical zoom
// pair stands at the right edge above the horizontal scroll bar (16
// pixels), 40 pixels high, the lower half zooming in.  Five clicks take the
// rows from 18 pixels to 28, the first height with contents.
constexpr int kZoomInX = 800 - 8, kZoomInY = 440 - 16 - 10;
constexpr int kZoomClicks = 5;
std::string ZoomInClicks() {
  std::string lines;
  for (int i = 0; i < kZoomClicks; ++i)
    lines += "in \"From Three\" click " + std::to_string(kZoomInX) + " " + std::to_string(kZoomInY) + "\n";
  return lines;
}

uint32_t Rgb(const host::Surface& s, int x, int y) { return s.At(x, y) & 0xFFFFFFu; }

// The runs of columns of a box's interior (below its 16-pixel name line,
// above its bottom frame and the row's gap) in which a pixel differs from the interior's
// background, from 2 pixels in to `width`: one run a note glyph.
std::vector<std::pair<int, int>> MarkedRuns(const host::Surface& s, const Listed& l, int width) {
  // The box's fill, read at its right end (behind the last glyph), and the
  // columns up to its frame.
  width = std::min(width, l.w - 4);
  const uint32_t background = Rgb(s, l.x + width, l.y + 22);
  std::vector<std::pair<int, int>> runs;
  for (int x = l.x + 2; x < l.x + width; ++x) {
    bool marked = false;
    for (int y = l.y + 16; y < l.y + l.h - 3 && !marked; ++y) marked = Rgb(s, x, y) != background;
    if (!marked) continue;
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.push_back({x, x});
  }
  return runs;
}

TEST_F(ArrangeWindowScriptTest, TheListedBoxesStandUnderTheRuler) {
  WriteSource();
  const std::string shot = (dir_ / "arrange.png").string(), played = (dir_ / "played.png").string();
  orvandel::testing_support::ProgramRun run =
      RunScript("wait 300\n"
                "arrange list\n"
                "screenshot " + shot + "\n"
                "transport play\n"
                "wait 2000\n"
                "screenshot " + played + "\n"
                "wait 28000\n"
                "transport stop\n"
                "log scrolled\n"
                "arrange list\n",
                "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t scrolledAt = run.output.find("scrolled");
  ASSERT_NE(scrolledAt, std::string::npos) << run.output;
  const std::vector<Listed> listed = ListedLaunches(run.output.substr(0, scrolledAt));
  const std::vector<Listed> later = ListedLaunches(run.output.substr(scrolledAt));
  ASSERT_EQ(later.size(), listed.size()) << run.output;
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(later[i].name, listed[i].name);
    ASSERT_TRUE(listed[i].boxed) << listed[i].name;
    // The window scrolled on: each one-bar box moved far left, or out of
    // the window altogether.
    if (later[i].boxed) {
      EXPECT_LT(later[i].x, listed[i].x - 200) << "the window scrolled on";
    }
  }
  std::vector<std::string> names;
  for (const Listed& l : listed) names.push_back(l.name);
  for (const char* name : {"Piano", "Bass", "Strings"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << "\n" << run.output;
  }
  host::Surface screen, after;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  ASSERT_TRUE(host::ReadSurfacePng(played, &after));
  auto rgb = [](const host::Surface& s, int x, int y) { return s.At(x, y) & 0xFFFFFFu; };
  int checked = 0;
  for (const Listed& l : listed) {
    if (!l.boxed || l.track != 1 || l.bar != 1) continue;
    SCOPED_TRACE(l.name);
    ASSERT_TRUE(screen.Contains(l.x + 80, l.y + 5));
    // The rows lie below the ruler strip; the box starts on bar 1, whose
    // line stands in the strip above its left edge, in another colour
    // than the strip beside it.
    EXPECT_NE(rgb(screen, l.x, l.y - 8), rgb(screen, l.x + 4, l.y - 8));
    EXPECT_EQ(rgb(screen, l.x + 4, l.y - 8), rgb(screen, l.x + 8, l.y - 8)) << "the strip's background";
    // The song position line at bar 1 through the row (3 pixels, inverted
    // over the box), and after the play further right: the two shots differ
    // only where the line was and where it is.
    EXPECT_NE(rgb(screen, l.x, l.y + 5), rgb(screen, l.x + 20, l.y + 5));
    EXPECT_NE(rgb(after, l.x, l.y + 5), rgb(screen, l.x, l.y + 5)) << "the line has moved on";
    int moved = -1;
    for (int x = l.x + 8; x < l.x + 200 && moved < 0; ++x) {
      if (rgb(after, x, l.y + 5) != rgb(screen, x, l.y + 5)) moved = x - l.x;
    }
    EXPECT_GT(moved, 20) << "the line's new place, right of bar 1";
    ++checked;
  }
  EXPECT_EQ(checked, 1) << run.output;
}

// The frame's vertical zoom button, clicked five times: every row is 28
// pixels high and each box shows its four quarter notes in miniature under
// its name line, one glyph a quarter apart, where the short rows had none.
TEST_F(ArrangeWindowScriptTest, TheVerticalZoomButtonGivesTallRowsWithNotesInMiniature) {
  WriteSource();
  const std::string shot = (dir_ / "tall.png").string();
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\narrange list\nlog zoomed\n" + ZoomInClicks() + "wait 300\narrange list\nscreenshot " + shot + "\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t zoomedAt = run.output.find("zoomed");
  ASSERT_NE(zoomedAt, std::string::npos) << run.output;
  const std::vector<Listed> before = ListedLaunches(run.output.substr(0, zoomedAt));
  const std::vector<Listed> after = ListedLaunches(run.output.substr(zoomedAt));
  ASSERT_EQ(before.size(), 3u) << run.output;
  ASSERT_EQ(after.size(), 3u) << run.output;
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  for (size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(after[i].name);
    ASSERT_TRUE(before[i].boxed && after[i].boxed);
    EXPECT_EQ(before[i].h, 18) << "the window opens with rows of 18 pixels";
    EXPECT_EQ(after[i].h, 28);
    EXPECT_EQ(after[i].x, before[i].x) << "the vertical zoom keeps the time axis";
    EXPECT_EQ(after[i].y, after[0].y + static_cast<int>(i) * 28) << "the rows follow each other";
    ASSERT_TRUE(screen.Contains(after[i].x + 240, after[i].y + after[i].h));
    const std::vector<std::pair<int, int>> runs = MarkedRuns(screen, after[i], 200);
    ASSERT_EQ(runs.size(), 4u) << "four note glyphs";
    // (The first glyph stands at the box's left edge, which may cover its
    // first columns: the glyphs are measured by their right ends.)
    const int quarter = runs[1].second - runs[0].second;
    EXPECT_GT(quarter, 4);
    for (size_t k = 1; k < runs.size(); ++k) {
      EXPECT_NEAR(runs[k].second - runs[k - 1].second, quarter, 1) << "a quarter apart, glyph " << k;
      EXPECT_LE(runs[k].second - runs[k].first, 6) << "a glyph is a few pixels wide";
    }
  }
}

// ---- The same on the X11 desktop ----

// The client origin of "From Three" on the screen from the `list` line of its
// outer box (borders alike at the left, the right and the bottom).
std::optional<std::pair<int, int>> SongClientOrigin(const std::string& output) {
  const size_t at = output.find("\"From Three\" MdiChild ");
  if (at == std::string::npos) return std::nullopt;
  int x = 0, y = 0, w = 0, h = 0;
  if (std::sscanf(output.c_str() + at, "\"From Three\" MdiChild %d,%d %dx%d", &x, &y, &w, &h) != 4) return std::nullopt;
  const int border = (w - 800) / 2;
  return std::make_pair(x + border, y + h - 440 - border);
}

// The program on the desktop of an X server, opening the same file: the
// arrange window's rows, ruler and boxes show the pixels of the scripted
// run's screenshots, before the zoom clicks and after them.
TEST_F(ArrangeWindowScriptTest, TheDesktopShowsTheSamePixels) {
#ifndef ORVANDEL_HAVE_X11
  GTEST_SKIP() << "built without the X11 presenter (no libX11 headers)";
#endif
  const std::optional<std::string> xvfb = FindProgram("Xvfb"), xdotool = FindProgram("xdotool"),
                                   xwd = FindProgram("xwd");
  if (!xvfb || !xdotool || !xwd) GTEST_SKIP() << "needs Xvfb, xdotool and xwd (./dev installs them)";
  WriteSource();
  const std::string shortRows = (dir_ / "short.png").string(), tallRows = (dir_ / "tall.png").string();
  orvandel::testing_support::ProgramRun run =
      RunScript("wait 300\nlist\narrange list\nscreenshot " + shortRows + "\n" + ZoomInClicks() +
                    "wait 300\nscreenshot " + tallRows + "\n",
                "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Listed> listed = ListedLaunches(run.output);
  ASSERT_EQ(listed.size(), 3u) << run.output;
  const std::optional<std::pair<int, int>> origin = SongClientOrigin(run.output);
  ASSERT_TRUE(origin) << run.output;
  host::Surface expectShort, expectTall;
  ASSERT_TRUE(host::ReadSurfacePng(shortRows, &expectShort));
  ASSERT_TRUE(host::ReadSurfacePng(tallRows, &expectTall));
  // The area compared: the ruler strip above the rows, the track list's
  // numbers left of them and the first bars of the boxes, down to the
  // tall rows' end.
  const int x0 = listed[0].x - 150, y0 = listed[0].y - 30, x1 = listed[0].x + 250, y1 = listed[0].y + 3 * 28 + 4;

  std::optional<Started> server;
  const std::string display = StartXvfb(*xvfb, &server);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  const std::filesystem::path home = dir_ / "desktop-home";
  std::filesystem::create_directories(home);
  const pid_t pid = StartProgramOnDisplay(dir_, display, home, "Three.MID");
  const Started program(pid);
  // The desktop window, then its picture, until it shows what the
  // scripted run showed (the program opens the file meanwhile).
  const std::string xwdFile = (dir_ / "desktop.xwd").string();
  std::string window;
  host::Surface shown;
  auto shownDiffers = [&](const host::Surface& expected) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (window.empty()) {
        std::istringstream found(RunTool(display, *xdotool + " search --class orvandel"));
        found >> window;
        if (window.empty()) continue;
      }
      if (!RunTool(display, *xwd + " -silent -id " + window + " -out '" + xwdFile + "' && echo ok").empty() &&
          ReadXwd(xwdFile, &shown) && Differing(shown, expected, x0, y0, x1, y1) == 0)
        return 0;
    }
    return Differing(shown, expected, x0, y0, x1, y1);
  };
  ASSERT_EQ(shownDiffers(expectShort), 0) << "the short rows on the desktop (window " << window << ")";
  for (int i = 0; i < kZoomClicks; ++i) {
    RunTool(display, *xdotool + " mousemove --window " + window + " " + std::to_string(origin->first + kZoomInX) +
                         " " + std::to_string(origin->second + kZoomInY) + " click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  EXPECT_EQ(shownDiffers(expectTall), 0) << "the tall rows with their notes on the desktop";
}

}  // namespace
}  // namespace arrange_window_script_test
