// End to end: a song of one part with four quarter notes (keys 60, 64, 67,
// 72) is opened from the command line and shown in a score window; `score
// heads` logs each note head the window shows (pitch, tick, selection and
// its centre in the window's client pixels, from the window's own hit
// regions).  The heads come in time order, higher notes higher up, and the
// window's screenshot shows ink at each listed centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
#include "song/event_search.h"
#include "song/launches.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song_file_script.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

constexpr int32_t kHeadsBar = 0xF0000;
constexpr int32_t kHeadsQuarter = kHeadsBar / 4;

using testing_support::DarkAtClientPoint;
using testing_support::ListedHead;
using testing_support::ListedHeadsIn;

class ScoreHeadsScriptTest : public testing_support::SongFileScriptTest {
 protected:
  ScoreHeadsScriptTest() : SongFileScriptTest("orvandel-score-heads", "Heads.ZSG") {}
  // With `secondBar`, a G5 on the second beat of bar 2 as well: a mark a
  // drag can aim at.
  void OnePart(bool secondBar = false) {
    const int32_t origin = SongHeaderRef(song).StartOffset();
    std::vector<testing::Cell> cells;
    const int keys[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
      cells.push_back(testing::Note(kPositionBar1 + i * kHeadsQuarter, keys[i], 90));
      cells.push_back(testing::Length(kHeadsQuarter));
    }
    if (secondBar) {
      cells.push_back(testing::Note(kPositionBar1 + kHeadsBar + kHeadsQuarter, 79, 90));
      cells.push_back(testing::Length(kHeadsQuarter));
    }
    part_ = NewSeqWith(cells);
    // Two bars: room on the staff for a note dragged a bar later.
    SetSeqLength(GetSeqPtr(part_), 2 * kHeadsBar);
    ASSERT_NE(CreateSeqOnTrack(root, origin, part_, 1, false), 0u);
    WriteSongFile();
  }

  int32_t part_ = -1;
};

// The score window of the song's root folder.
const std::string kInHeadsWindow = "in \"Heads:1\" ";

TEST_F(ScoreHeadsScriptTest, TheListedHeadsStandWhereTheWindowDrawsThem) {
  ASSERT_NO_FATAL_FAILURE(OnePart());
  const std::string shot = (dir_ / "score.png").string();
  orvandel::testing_support::ProgramRun run =
      Run("wait 200\nscore open\nwait 300\nlog listed\nscore heads\n" + kInHeadsWindow + "screenshot " + shot + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<ListedHead> heads = ListedHeadsIn(run.output, "listed", "");
  ASSERT_EQ(heads.size(), 4u) << run.output;
  const int keys[] = {60, 64, 67, 72};
  for (size_t i = 0; i < heads.size(); ++i) {
    EXPECT_EQ(heads[i].pitch, keys[i]) << run.output;
    EXPECT_EQ(heads[i].tick, static_cast<int>(960 * i));
    EXPECT_EQ(heads[i].selected, 0);
    if (i == 0) continue;
    EXPECT_GT(heads[i].x, heads[i - 1].x) << "later heads stand further right";
    EXPECT_LT(heads[i].y, heads[i - 1].y) << "higher notes stand higher up";
  }
  // The screenshot holds the whole window: client points lie inside the
  // sizing frame, below the caption.  A filled quarter head is dark at its
  // centre, and the paper a head's width above the top head is not.
  host::Surface picture;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &picture)) << run.output;
  auto dark = [&](int x, int y) { return DarkAtClientPoint(picture, x, y); };
  for (const ListedHead& h : heads) EXPECT_TRUE(dark(h.x, h.y)) << "ink at the head of " << h.pitch << " at " << h.x << "," << h.y;
  EXPECT_FALSE(dark(heads[3].x, heads[3].y - 12)) << "paper above the top head";
}

TEST_F(ScoreHeadsScriptTest, AClickOnAHeadSelectsThatNoteAlone) {
  ASSERT_NO_FATAL_FAILURE(OnePart());
  orvandel::testing_support::ProgramRun first = Run("wait 200\nscore open\nwait 300\nlog listed\nscore heads\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<ListedHead> heads = ListedHeadsIn(first.output, "listed", "");
  ASSERT_EQ(heads.size(), 4u) << first.output;
  const ListedHead& target = heads[1];
  orvandel::testing_support::ProgramRun run =
      Run("wait 200\nscore open\nwait 300\n" + kInHeadsWindow + "click " + std::to_string(target.x) + " " +
          std::to_string(target.y) + "\nwait 200\nlog clicked\nscore heads\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<ListedHead> after = ListedHeadsIn(run.output, "clicked", "");
  ASSERT_EQ(after.size(), 4u) << run.output;
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].pitch, heads[i].pitch) << run.output;
    EXPECT_EQ(after[i].tick, heads[i].tick);
    EXPECT_EQ(after[i].selected, i == 1 ? 1 : 0) << "the pressed head alone is selected: " << after[i].pitch << "\n"
                                                 << run.output;
  }
}

// A head dragged up by a staff step and right by a bar, onto the second
// beat of bar 2 (where the G stands): the E rises (the drag transposes by
// the height, one or two semitones a step) and moves a bar later, drawn a
// step higher; the other notes stay.  Ctrl+Z, confirmed, takes it back.
TEST_F(ScoreHeadsScriptTest, DraggingAHeadMovesItsPitchAndTimeAndUndoTakesItBack) {
  ASSERT_NO_FATAL_FAILURE(OnePart(true));
  orvandel::testing_support::ProgramRun first = Run("wait 200\nscore open\nwait 300\nlog listed\nscore heads\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<ListedHead> heads = ListedHeadsIn(first.output, "listed", "");
  ASSERT_EQ(heads.size(), 5u) << first.output;
  ASSERT_EQ(heads[4].pitch, 79) << first.output;
  ASSERT_EQ(heads[4].tick, 4800) << first.output;
  // E to G is two staff steps.
  const int step = (heads[1].y - heads[2].y) / 2;
  ASSERT_GT(step, 0) << first.output;
  const int x = heads[1].x, y = heads[1].y, toX = heads[4].x, toY = y - step;
  std::ostringstream script;
  script << "wait 200\nscore open\nwait 300\n" << kInHeadsWindow << "down " << x << " " << y << "\nwait 400\n";
  for (int k = 1; k <= 4; ++k) {
    script << kInHeadsWindow << "move " << x + (toX - x) * k / 4 << " " << (k >= 2 ? toY : y) << "\nwait 50\n";
  }
  script << kInHeadsWindow << "up " << toX << " " << toY << "\nwait 300\n"
         << "log dragged\nscore heads\n"
         << "key ctrl+z\nwait 100\n"
         << "press \"Undo\"\nwait 200\n"
         << "log undone\nscore heads\n";
  orvandel::testing_support::ProgramRun run = Run(script.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::vector<ListedHead> dragged = ListedHeadsIn(run.output, "dragged", "undone");
  const std::vector<ListedHead> undone = ListedHeadsIn(run.output, "undone", "");
  ASSERT_EQ(dragged.size(), 5u) << run.output;
  auto moved = std::find_if(dragged.begin(), dragged.end(), [](const ListedHead& h) { return h.selected == 1; });
  ASSERT_NE(moved, dragged.end()) << "the dragged note stays selected: " << run.output;
  EXPECT_TRUE(moved->pitch == 65 || moved->pitch == 66) << "E rose by a step: " << run.output;
  EXPECT_EQ(moved->tick, 4800) << "a bar later: " << run.output;
  EXPECT_EQ(moved->y, y - step) << "drawn a step higher: " << run.output;
  EXPECT_GT(moved->x, heads[3].x) << run.output;
  dragged.erase(moved);
  const int still[][2] = {{60, 0}, {67, 1920}, {72, 2880}, {79, 4800}};
  for (size_t i = 0; i < dragged.size(); ++i) {
    EXPECT_EQ(dragged[i].pitch, still[i][0]) << "the other notes stay: " << run.output;
    EXPECT_EQ(dragged[i].tick, still[i][1]) << run.output;
    EXPECT_EQ(dragged[i].selected, 0) << run.output;
  }
  ASSERT_EQ(undone.size(), 5u) << run.output;
  for (size_t i = 0; i < undone.size(); ++i) {
    EXPECT_EQ(undone[i].pitch, heads[i].pitch) << "Undo puts E back: " << run.output;
    EXPECT_EQ(undone[i].tick, heads[i].tick) << run.output;
    EXPECT_EQ(undone[i].x, heads[i].x) << run.output;
    EXPECT_EQ(undone[i].y, heads[i].y) << run.output;
  }
}

}  // namespace
}  // namespace orvandel
