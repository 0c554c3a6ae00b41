// End to end: a song file with two selected objects is opened from the
// command line; the script runs the arrange window's Track and Functions
// menus from the bar (Create, Snap Objects, Tie Objects), then Edit's Undo,
// and saves.  The saved file, read back with the song loader, holds the
// new track and the snapped objects, and the undone tie left their lengths
// as the snap made them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

constexpr int32_t kBar = 0xF0000;
constexpr int32_t kQuarter = kBar / 4;

// Where an object starts, counted from bar 1, and how long it is.
struct Placed {
  int32_t start;
  int32_t length;
  bool operator==(const Placed&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Placed& p) { return os << "{" << p.start << ", " << p.length << "}"; }

class ArrangeMenusScriptTest : public testing_support::SongFileScriptTest {
 protected:
  ArrangeMenusScriptTest() : SongFileScriptTest("orvandel-arrange-menus", "Tune.ZSG") {}

  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  // A selected object of one bar on track 1.
  int32_t Object(int32_t at) {
    int32_t seq = NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(0x1000)});
    Ptr32 launch = CreateSeqOnTrack(root, Origin() + at, seq, 1, false);
    EXPECT_NE(launch, 0u);
    SetSeqLength(GetSeqPtr(seq), kBar);
    SetCellSelected(launch, true);
    return seq;
  }
  // The objects of the current song's root folder in list order.
  std::vector<Placed> Objects() {
    std::vector<Placed> out;
    SongPtr current = CurrentSong();
    int32_t folder = SongHeaderRef(current).RootFolder();
    int32_t origin = SongHeaderRef(current).StartOffset();
    Ptr32 list = Events(folder);
    if (!list) return out;
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) != kStatusLaunch) continue;
      out.push_back({PositionOfWord(CellWord(c)) - origin, GetSeqLength(LaunchRef(c).Sequence())});
    }
    return out;
  }
};

TEST_F(ArrangeMenusScriptTest, TrackAndFunctionsMenusThenUndoAreInTheSavedSong) {
  Object(1 * kBar + kQuarter);      // a quarter into bar 2
  Object(3 * kBar + 2 * kQuarter);  // half a bar into bar 4
  const int32_t tracks = GetTrackCount(root);
  ASSERT_GT(tracks, 0);
  ASSERT_EQ(Objects(), (std::vector<Placed>{{kBar + kQuarter, kBar}, {3 * kBar + 2 * kQuarter, kBar}}));
  WriteSongFile();

  orvandel::testing_support::ProgramRun run = Run(
      "wait 300\n"
      "log menus\n"
      "list-menu \"ORVANDEL \" \"Functions\"\n"
      "menu \"ORVANDEL \" \"Track/Create\"\n"
      "menu \"ORVANDEL \" \"Functions/Snap Objects\"\n"
      "menu \"ORVANDEL \" \"Functions/Tie Objects\"\n"
      "log undo\n"
      "list-menu \"ORVANDEL \" \"Edit\"\n"
      "menu \"ORVANDEL \" \"Edit/Undo Tie Objects\"\n"
      "press \"Undo\"\n"
      "document save\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("  Snap Objects id 30"), std::string::npos) << "the Functions menu is on the bar";
  EXPECT_NE(run.output.find("alert [2][Undo Tie Objects?][Cancel|Undo]"), std::string::npos)
      << "Undo names the last step: " << run.output;

  LoadSavedFile();
  EXPECT_EQ(GetTrackCount(SongHeaderRef(CurrentSong()).RootFolder()), tracks + 1) << run.output;
  // Snapped to the starts of their bars, their notes kept at their song
  // time, so each object now reaches as far as before; the tie (the first
  // object up to the second, two bars) was undone.
  EXPECT_EQ(Objects(), (std::vector<Placed>{{kBar, kBar + kQuarter}, {3 * kBar, kBar + 2 * kQuarter}})) << run.output;
}

// Edit > Clear from the frame's menu bar with the arrange in front: the
// selected object goes, the document is marked changed (as the same Clear
// from Backspace marks it), and Close asks whether to save; the Undo item
// then names the step.
TEST_F(ArrangeMenusScriptTest, ClearFromTheMenuBarMarksTheSongChangedAndCloseAsks) {
  Object(kBar);
  WriteSongFile();
  testing_support::ProgramRun run = Run(
      "wait 300\ndocument expect-unchanged\narrange list\nmenu \"ORVANDEL \" \"Edit/Clear\"\nwait 300\n"
      "log @cleared\narrange list\ndocument expect-changed\nexpect-menu \"ORVANDEL \" \"Edit/Undo Clear\" enabled\n"
      "menu \"ORVANDEL \" \"File/Close\"\nwait 200\npress \"Cancel\"\nwait 200\nexpect-window \"Tune\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t cleared = run.output.find("@cleared");
  ASSERT_NE(cleared, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("launch "), std::string::npos) << "the object was there\n" << run.output;
  EXPECT_LT(run.output.find("launch "), cleared) << run.output;
  EXPECT_EQ(run.output.find("launch ", cleared), std::string::npos) << "and went\n" << run.output;
  EXPECT_NE(run.output.find("alert [2][Save Changes to \"Tune.ZSG\" before closing?]"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace orvandel
