// End to end: a song of one part (bar 1: C4 E4 G4 C5 in quarters, bar 2: a
// G5 on its second beat) is opened from the command line and shown in a
// score window.  A rubber band drawn with the mouse over bar 1 selects its
// four notes (not the G5); one of them dragged up two staff steps and one
// bar right moves all four up a third and a bar later, and the window's
// screenshot shows ink at each moved head where the window's own hit
// regions list it.  Ctrl+Z, confirmed, takes the whole drag back in one
// step: the heads stand where they stood, drawn there again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "listed_heads.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song_file_script.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

constexpr int32_t kBandDragBar = 0xF0000;
constexpr int32_t kBandDragQuarter = kBandDragBar / 4;
constexpr int kBandDragBarTicks = 3840;

using testing_support::DarkAtClientPoint;
using testing_support::ListedHead;
using testing_support::ListedHeadsIn;

class ScoreBandDragScriptTest : public testing_support::SongFileScriptTest {
 protected:
  ScoreBandDragScriptTest() : SongFileScriptTest("orvandel-score-band-drag", "Band.ZSG") {}
  void SetUp() override {
    SongFileScriptTest::SetUp();
    const int32_t origin = SongHeaderRef(song).StartOffset();
    std::vector<testing::Cell> cells;
    for (int i = 0; i < 4; ++i) {
      cells.push_back(testing::Note(kPositionBar1 + i * kBandDragQuarter, kKeys[i], 90));
      cells.push_back(testing::Length(kBandDragQuarter));
    }
    cells.push_back(testing::Note(kPositionBar1 + kBandDragBar + kBandDragQuarter, 79, 90));
    cells.push_back(testing::Length(kBandDragQuarter));
    const int32_t part = NewSeqWith(cells);
    SetSeqLength(GetSeqPtr(part), 2 * kBandDragBar);
    ASSERT_NE(CreateSeqOnTrack(root, origin, part, 1, false), 0u);
    WriteSongFile();
  }

  static constexpr int kKeys[4] = {60, 64, 67, 72};
};

const std::string kInBandWindow = "in \"Band:1\" ";

TEST_F(ScoreBandDragScriptTest, ABandSelectsABarThatADragMovesUpAThirdAndABarLaterAndUndoTakesBack) {
  orvandel::testing_support::ProgramRun first = Run("wait 200\nscore open\nwait 300\nlog listed\nscore heads\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<ListedHead> heads = ListedHeadsIn(first.output, "listed", "");
  ASSERT_EQ(heads.size(), 5u) << first.output;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(heads[static_cast<size_t>(i)].pitch, kKeys[i]) << first.output;
  ASSERT_EQ(heads[4].pitch, 79) << first.output;
  // E4 to G4 is two staff steps.
  const int step = (heads[1].y - heads[2].y) / 2;
  ASSERT_GT(step, 0) << first.output;
  // The band: from above the C5 and right of it, short of the bar-2 note,
  // to below the C4 and just left of it (drawn backwards).
  const int bandRight = (heads[3].x + heads[4].x) / 2, bandTop = heads[3].y - 3 * step;
  const int bandLeft = heads[0].x - 2 * step, bandBottom = heads[0].y + 3 * step;
  ASSERT_LT(heads[3].x, bandRight);
  // The drag: the E4 two steps up and a bar right, onto the bar-2 note's
  // column (the second beat of bar 2).
  const int x = heads[1].x, y = heads[1].y, toX = heads[4].x, toY = y - 2 * step;
  const std::string dragged = (dir_ / "dragged.png").string(), undone = (dir_ / "undone.png").string();
  std::ostringstream script;
  script << "wait 200\nscore open\nwait 300\n"
         << kInBandWindow << "down " << bandRight << " " << bandTop << "\nwait 300\n";
  for (int k = 1; k <= 3; ++k)
    script << kInBandWindow << "move " << bandRight + (bandLeft - bandRight) * k / 3 << " "
           << bandTop + (bandBottom - bandTop) * k / 3 << "\nwait 50\n";
  script << kInBandWindow << "up " << bandLeft << " " << bandBottom << "\nwait 300\n"
         << "log banded\nscore heads\n"
         << kInBandWindow << "down " << x << " " << y << "\nwait 400\n";
  for (int k = 1; k <= 4; ++k)
    script << kInBandWindow << "move " << x + (toX - x) * k / 4 << " " << (k >= 2 ? toY : y) << "\nwait 50\n";
  script << kInBandWindow << "up " << toX << " " << toY << "\nwait 300\n"
         << "log dragged\nscore heads\n"
         << kInBandWindow << "screenshot " << dragged << "\n"
         << "key ctrl+z\nwait 100\n"
         << "press \"Undo\"\nwait 300\n"
         << "log undone\nscore heads\n"
         << kInBandWindow << "screenshot " << undone << "\n";
  orvandel::testing_support::ProgramRun run = Run(script.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The band took bar 1 and left bar 2 alone.
  const std::vector<ListedHead> banded = ListedHeadsIn(run.output, "banded", "dragged");
  ASSERT_EQ(banded.size(), 5u) << run.output;
  for (size_t i = 0; i < banded.size(); ++i)
    EXPECT_EQ(banded[i].selected, i < 4 ? 1 : 0) << "head " << banded[i].pitch << "\n" << run.output;

  // All four moved by the same third and by one bar, drawn two steps up.
  const std::vector<ListedHead> moved = ListedHeadsIn(run.output, "dragged", "undone");
  ASSERT_EQ(moved.size(), 5u) << run.output;
  std::vector<ListedHead> selected, others;
  for (const ListedHead& h : moved) (h.selected ? selected : others).push_back(h);
  ASSERT_EQ(selected.size(), 4u) << run.output;
  ASSERT_EQ(others.size(), 1u) << run.output;
  EXPECT_EQ(others[0].pitch, 79) << "the bar-2 note stays: " << run.output;
  EXPECT_EQ(others[0].tick, heads[4].tick);
  std::sort(selected.begin(), selected.end(), [](const ListedHead& a, const ListedHead& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.pitch < b.pitch;
  });
  const int third = selected[0].pitch - kKeys[0];
  EXPECT_TRUE(third == 3 || third == 4) << "up a third: " << run.output;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(selected[i].pitch, kKeys[i] + third) << run.output;
    EXPECT_EQ(selected[i].tick, heads[i].tick + kBandDragBarTicks) << "a bar later: " << run.output;
    EXPECT_LT(selected[i].y, heads[i].y) << "drawn higher: " << run.output;
    if (i > 0) {
      EXPECT_GT(selected[i].x, selected[i - 1].x) << "in time order: " << run.output;
    }
    // The one on the bar-2 note's beat stands in that note's column.
    if (selected[i].tick == others[0].tick) {
      EXPECT_EQ(selected[i].x, others[0].x) << run.output;
    }
  }
  EXPECT_EQ(selected[1].tick, others[0].tick) << "the E4 went onto the bar-2 note's beat: " << run.output;
  host::Surface picture;
  ASSERT_TRUE(host::ReadSurfacePng(dragged, &picture)) << run.output;
  for (const ListedHead& h : moved)
    EXPECT_TRUE(DarkAtClientPoint(picture, h.x, h.y)) << "ink at the moved head of " << h.pitch << " at " << h.x << "," << h.y;

  // One undo step gives back the notes, their places and their ink.
  const std::vector<ListedHead> back = ListedHeadsIn(run.output, "undone", "");
  ASSERT_EQ(back.size(), 5u) << run.output;
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].pitch, heads[i].pitch) << run.output;
    EXPECT_EQ(back[i].tick, heads[i].tick) << run.output;
    EXPECT_EQ(back[i].x, heads[i].x) << run.output;
    EXPECT_EQ(back[i].y, heads[i].y) << run.output;
  }
  ASSERT_TRUE(host::ReadSurfacePng(undone, &picture)) << run.output;
  for (const ListedHead& h : back)
    EXPECT_TRUE(DarkAtClientPoint(picture, h.x, h.y)) << "ink at the head of " << h.pitch << " at " << h.x << "," << h.y;
}

}  // namespace
}  // namespace orvandel
