// End to end: the arrange window's ruler strip on the three-part song (one
// bar parts from bar 1; the strip lies right above the rows).  A held drag
// in the strip's upper band from bar 2 to bar 4 sets a new cycle range: the
// ruler shows its band there and the transport window shows the new
// locators (its pixels change, while a screenshot taken with nothing done
// shows the same transport).  A click in the strip's lower part locates
// the song at the bar under the mouse.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace arrange_ruler_script_test {
namespace {

using orvandel::testing_support::ProgramRun;
using orvandel::testing_support::three_part_song::Bytes;
using orvandel::testing_support::three_part_song::Listed;
using orvandel::testing_support::three_part_song::ListedLaunches;
using orvandel::testing_support::three_part_song::Named;
using orvandel::testing_support::three_part_song::SourceFile;

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The screen box of the window whose `list` line names `title` ("NAME"
// KIND X,Y WxH).
bool WindowBox(const std::string& output, const std::string& title, int* x, int* y, int* w, int* h) {
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("\"" + title + "\"");
    if (at == std::string::npos) continue;
    const size_t kind = line.find(' ', at + title.size() + 2);
    if (kind == std::string::npos) continue;
    const size_t box = line.find(' ', kind + 1);
    if (box != std::string::npos && std::sscanf(line.c_str() + box, " %d,%d %dx%d", x, y, w, h) == 4) return true;
  }
  return false;
}

// Pixels that differ between two shots inside a box.
int Differing(const host::Surface& a, const host::Surface& b, int x, int y, int w, int h) {
  int n = 0;
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px)
      if (a.Contains(px, py) && b.Contains(px, py)) n += (a.At(px, py) & 0xFFFFFFu) != (b.At(px, py) & 0xFFFFFFu);
  return n;
}

class ArrangeRulerScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ArrangeRulerScriptTest() : ScriptedRunTest("orvandel-arrangeruler") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

TEST_F(ArrangeRulerScriptTest, ADragInTheUpperBandSetsTheLocatorsTheTransportShowsAndAClickLocates) {
  ProgramRun layout = RunScript("wait 300\nlist\narrange list\n", "Three.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Listed> parts = ListedLaunches(layout.output);
  const Listed* piano = Named(parts, "Piano");
  ASSERT_TRUE(piano && piano->boxed) << layout.output;
  int tx = 0, ty = 0, tw = 0, th = 0;
  ASSERT_TRUE(WindowBox(layout.output, "From Three Transport", &tx, &ty, &tw, &th)) << layout.output;
  // Bar 1 starts at the box's left edge, a bar is the box's width; the
  // strip's upper band 23 pixels above the rows, its lower part 5 above.
  const int bar = piano->w, bar1 = piano->x;
  const int bandY = piano->y - 23, locateY = piano->y - 5;
  const std::string quiet = (dir_ / "quiet.png").string(), before = (dir_ / "before.png").string(),
                    after = (dir_ / "after.png").string();
  std::string script = "wait 300\nscreenshot " + quiet + "\nwait 600\nscreenshot " + before + "\n" + "down " +
                       At(bar1 + bar + 2, bandY) + "\nwait 400\n";
  for (int k = 1; k <= 4; ++k) script += "move " + At(bar1 + bar + 2 + 2 * bar * k / 4, bandY) + "\nwait 30\n";
  script += "up " + At(bar1 + 3 * bar + 2, bandY) + "\nwait 300\nscreenshot " + after + "\n" +
            "transport expect-bar 1\nclick " + At(bar1 + 2 * bar, locateY) + "\nwait 300\ntransport expect-bar 3\n";
  ProgramRun run = RunScript(script, "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << "the drag leaves the song position; the click locates at bar 3\n" << run.output;

  host::Surface q, b, a;
  ASSERT_TRUE(host::ReadSurfacePng(quiet, &q));
  ASSERT_TRUE(host::ReadSurfacePng(before, &b));
  ASSERT_TRUE(host::ReadSurfacePng(after, &a));
  ASSERT_TRUE(a.Contains(tx + tw - 1, ty + 10)) << "the transport is on the screen";
  EXPECT_EQ(Differing(q, b, tx, ty, tw, th), 0) << "nothing done, the transport stays as it was";
  EXPECT_GT(Differing(b, a, tx, ty, tw, th), 0) << "the transport shows the new locators";
  // The ruler's band between bar 2 and bar 4 changed over its length; left
  // of bar 2 the strip stayed (but for a pixel or two of the edge mark).
  const int band = Differing(b, a, bar1 + bar + 4, bandY - 2, 2 * bar - 8, 5);
  EXPECT_GT(band, 2 * bar - 8) << "the cycle band";
  EXPECT_LT(Differing(b, a, bar1 + 4, bandY - 2, bar - 12, 5), band / 10);
}

}  // namespace
}  // namespace arrange_ruler_script_test
