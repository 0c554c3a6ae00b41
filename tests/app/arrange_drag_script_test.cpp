// End to end: a Standard MIDI File with three named tracks opens in the
// arrange window; a held press on a part, moved right and released, moves
// it to a later bar (`arrange list` and the screenshot show it there);
// Edit > Undo puts it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

namespace arrange_drag_script_test {
namespace {

using orvandel::testing_support::three_part_song::Bytes;
using orvandel::testing_support::three_part_song::Listed;
using orvandel::testing_support::three_part_song::ListedLaunches;
using orvandel::testing_support::three_part_song::Named;
using orvandel::testing_support::three_part_song::SourceFile;

class ArrangeDragScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ArrangeDragScriptTest() : ScriptedRunTest("orvandel-arrangedrag") {}
};

TEST_F(ArrangeDragScriptTest, AHeldDragMovesAPartABarLaterAndUndoPutsItBack) {
  const Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  // Where the parts stand.
  orvandel::testing_support::ProgramRun first = RunScript("wait 300\narrange list\n", "Three.MID");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<Listed> before = ListedLaunches(first.output);
  const Listed* piano = Named(before, "Piano");
  ASSERT_NE(piano, nullptr) << first.output;
  ASSERT_TRUE(piano->boxed) << first.output;
  // A one-bar part: grabbed in its middle, clear of the left corner's and
  // the length handle's zones at its ends.
  ASSERT_GT(piano->w, 30);
  const int x = piano->x + piano->w / 2, y = piano->y + piano->h / 2, distance = 160;

  const std::string moved = (dir_ / "moved.png").string(), start = (dir_ / "start.png").string();
  std::ostringstream script;
  script << "wait 300\n"
         << "screenshot " << start << "\n"
         << "down " << x << " " << y << "\n"
         << "wait 400\n";
  for (int k = 1; k <= 4; ++k) script << "move " << x + distance * k / 4 << " " << y << "\nwait 30\n";
  script << "up " << x + distance << " " << y << "\n"
         << "wait 100\n"
         << "log dragged\n"
         << "arrange list\n"
         << "screenshot " << moved << "\n"
         << "list-menu \"ORVANDEL \" \"Edit\"\n"
         << "menu-id \"ORVANDEL \" 3000\n"
         << "press \"Undo\"\n"
         << "wait 100\n"
         << "log undone\n"
         << "arrange list\n";
  orvandel::testing_support::ProgramRun run = RunScript(script.str(), "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t dragged = run.output.find("dragged"), undone = run.output.find("undone");
  ASSERT_NE(dragged, std::string::npos) << run.output;
  ASSERT_NE(undone, std::string::npos) << run.output;
  const std::vector<Listed> after = ListedLaunches(run.output.substr(dragged, undone - dragged));
  const std::vector<Listed> back = ListedLaunches(run.output.substr(undone));
  const Listed* p = Named(after, "Piano");
  ASSERT_NE(p, nullptr) << run.output;
  EXPECT_GT(p->bar, piano->bar) << run.output;
  EXPECT_EQ(p->track, piano->track);
  const int bar = p->x - piano->x;
  EXPECT_GT(bar, distance / 2) << "about as far right as the mouse went";
  EXPECT_LT(bar, distance * 3 / 2);
  for (const char* other : {"Bass", "Strings"}) {
    const Listed* was = Named(before, other);
    const Listed* now = Named(after, other);
    ASSERT_TRUE(was && now) << other;
    EXPECT_EQ(now->bar, was->bar) << other << " was not selected";
  }
  EXPECT_NE(run.output.find("Undo Drag"), std::string::npos) << "the Edit menu names the step";
  const Listed* restored = Named(back, "Piano");
  ASSERT_NE(restored, nullptr) << run.output;
  EXPECT_EQ(restored->bar, piano->bar) << run.output;
  EXPECT_EQ(restored->x, piano->x);

  // The screenshot shows the box where it went: its left part now looks as
  // the box's left part looked at the start.
  host::Surface startShot, movedShot;
  ASSERT_TRUE(host::ReadSurfacePng(start, &startShot));
  ASSERT_TRUE(host::ReadSurfacePng(moved, &movedShot));
  auto rgb = [](const host::Surface& s, int px, int py) { return s.At(px, py) & 0xFFFFFFu; };
  const int inside = piano->y + piano->h - 4;
  int same = 0, differs = 0;
  for (int dx = 4; dx < bar - 4; dx += 4) {
    same += rgb(movedShot, piano->x + bar + dx, inside) == rgb(startShot, piano->x + dx, inside);
    differs += rgb(movedShot, piano->x + dx, inside) != rgb(startShot, piano->x + dx, inside);
  }
  EXPECT_GT(same, (bar - 8) / 4 / 2) << "the box a bar later";
  EXPECT_GT(differs, 0) << "its old place is empty";
}

}  // namespace
}  // namespace arrange_drag_script_test
