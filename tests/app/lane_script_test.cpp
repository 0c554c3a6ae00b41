// End to end: the three-part song opens in the arrange window, the vertical
// zoom makes its rows tall, and `lane show 1 7 0` has the first object's
// box show its volume lane.  A first run logs the screen points of two
// places of the lane (`lane point`); a second run selects the object, drags
// in its lane from the first point to the second with a held press, and
// `lane list` shows the ramp the release drew (marked events falling to one
// unmarked event at the release), the screenshot shows ink there, the Edit
// menu names "Hyper Draw" and Undo leaves the lane empty again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace lane_script_test {
namespace {

using orvandel::testing_support::three_part_song::Bytes;
using orvandel::testing_support::three_part_song::Listed;
using orvandel::testing_support::three_part_song::ListedLaunches;
using orvandel::testing_support::three_part_song::SourceFile;

// Eight clicks on the arrange window's vertical zoom button (at the right
// edge above the horizontal scroll bar) take its rows from 18 pixels to 42.
constexpr int kZoomInX = 800 - 8, kZoomInY = 440 - 16 - 10;
std::string Opening() {
  std::string lines = "wait 300\n";
  for (int i = 0; i < 8; ++i)
    lines += "in \"From Three\" click " + std::to_string(kZoomInX) + " " + std::to_string(kZoomInY) + "\n";
  return lines + "wait 300\nlane show 1 7 0\nwait 300\n";
}

struct LaneEvent {
  int bar = 0, tick = 0, value = 0;
  bool marked = false;
};
std::vector<LaneEvent> LaneEvents(const std::string& output) {
  std::vector<LaneEvent> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("lane-event ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 11));
    std::string word;
    LaneEvent e;
    int marked = 0;
    while (words >> word) {
      if (word == "bar") words >> e.bar;
      if (word == "tick") words >> e.tick;
      if (word == "value") words >> e.value;
      if (word == "marked") words >> marked;
    }
    e.marked = marked != 0;
    out.push_back(e);
  }
  return out;
}
std::vector<std::pair<int, int>> Points(const std::string& output) {
  std::vector<std::pair<int, int>> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("point ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 6));
    int x = 0, y = 0;
    if (words >> x >> y) out.push_back({x, y});
  }
  return out;
}
std::string At(const std::pair<int, int>& p) { return std::to_string(p.first) + " " + std::to_string(p.second); }

class LaneScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  LaneScriptTest() : ScriptedRunTest("orvandel-lanescript") {}
  void WriteSource() {
    const Bytes source = SourceFile();
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
};

TEST_F(LaneScriptTest, ADragInABoxsLaneDrawsARampAndUndoTakesItBack) {
  WriteSource();
  orvandel::testing_support::ProgramRun layout =
      RunScript(Opening() + "arrange list\nlane list 1\nlane point 1 1 240 100\nlane point 1 1 2400 20\n",
                "Three.MID");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Listed> boxes = ListedLaunches(layout.output);
  ASSERT_FALSE(boxes.empty()) << layout.output;
  const Listed box = boxes.front();
  ASSERT_TRUE(box.boxed) << layout.output;
  EXPECT_EQ(box.h, 42) << "tall rows";
  EXPECT_TRUE(LaneEvents(layout.output).empty()) << "the song has no volume events";
  const std::vector<std::pair<int, int>> p = Points(layout.output);
  ASSERT_EQ(p.size(), 2u) << layout.output;
  // Both points lie inside the box, under its name line; the second one
  // lower (a smaller value) and further right.
  for (const auto& q : p) {
    EXPECT_GT(q.first, box.x);
    EXPECT_LT(q.first, box.x + box.w);
    EXPECT_GT(q.second, box.y + 16);
    EXPECT_LT(q.second, box.y + box.h);
  }
  EXPECT_GT(p[1].first, p[0].first);
  EXPECT_GT(p[1].second, p[0].second);

  const std::string shot = (dir_ / "lane.png").string();
  std::ostringstream script;
  script << Opening()
         << "click " << box.x + box.w / 2 << " " << box.y + 6 << "\n"  // selects the object
         << "wait 700\n"
         << "down " << At(p[0]) << "\n"
         << "wait 400\n";
  for (int k = 1; k <= 4; ++k) {
    script << "move " << p[0].first + (p[1].first - p[0].first) * k / 4 << " "
           << p[0].second + (p[1].second - p[0].second) * k / 4 << "\nwait 30\n";
  }
  script << "up " << At(p[1]) << "\n"
         << "wait 300\n"
         << "log drawn\n"
         << "lane list 1\n"
         << "screenshot " << shot << "\n"
         << "list-menu \"ORVANDEL \" \"Edit\"\n"
         << "menu-id \"ORVANDEL \" 3000\n"
         << "press \"Undo\"\n"
         << "wait 200\n"
         << "log undone\n"
         << "lane list 1\n";
  orvandel::testing_support::ProgramRun run = RunScript(script.str(), "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t drawn = run.output.find("drawn"), undone = run.output.find("undone");
  ASSERT_NE(drawn, std::string::npos) << run.output;
  ASSERT_NE(undone, std::string::npos) << run.output;
  const std::vector<LaneEvent> lane = LaneEvents(run.output.substr(drawn, undone - drawn));
  ASSERT_GE(lane.size(), 3u) << run.output;
  // The ramp: marked events in time order with falling values, between the
  // press and the release; then one unmarked event at the release.
  const LaneEvent& last = lane.back();
  EXPECT_FALSE(last.marked);
  // (The mouse's column stands for a span of ticks at the window's zoom.)
  EXPECT_EQ(last.bar, 1);
  EXPECT_NEAR(last.tick, 2400, 160);
  for (size_t i = 0; i + 1 < lane.size(); ++i) {
    EXPECT_TRUE(lane[i].marked) << i;
    EXPECT_GT(lane[i].tick, 240 - 160) << i;
    EXPECT_LT(lane[i].tick, last.tick) << i;
    if (i > 0) {
      EXPECT_GT(lane[i].tick, lane[i - 1].tick) << i;
      EXPECT_LT(lane[i].value, lane[i - 1].value) << i;
    }
    EXPECT_GE(lane[i].value, last.value) << i;
  }
  EXPECT_NE(run.output.find("Undo Hyper Draw"), std::string::npos) << "the Edit menu names the step\n" << run.output;
  EXPECT_TRUE(LaneEvents(run.output.substr(undone)).empty()) << run.output;

  // The screenshot: the release's handle is drawn over the lane's fill, at
  // the height of its value (the lane one pixel inside the box's interior
  // under the 16-pixel name line; values 3 pixels in from its top and
  // bottom).
  host::Surface screen;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &screen));
  const int top = box.y + 17, height = box.h - 20, area = height - 6;
  const int y = top + 3 + area - area * last.value / 127;
  ASSERT_TRUE(screen.Contains(p[1].first, y));
  const uint32_t fill = screen.At(box.x + box.w - 4, top + 1) & 0xFFFFFFu;
  int ink = 0;
  for (int dy = -1; dy <= 2; ++dy)
    for (int dx = -1; dx <= 2; ++dx) ink += (screen.At(p[1].first + dx, y + dy) & 0xFFFFFFu) != fill;
  EXPECT_GT(ink, 8) << "the handle of the release's point";
}

}  // namespace
}  // namespace lane_script_test
