// End to end: a song of two parts on two tracks, each with notes and a
// program change, is opened from the command line and shown in a score
// window; the script selects all from the Edit menu (the notes only), cuts
// them and saves; another run cuts, undoes and saves.  The frame's Edit
// items run the score window's own, and so do the Edit keys typed into it.
// The saved files, read back with the song loader, hold the parts without
// their notes, and as they were.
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

constexpr int32_t kEditBar = 0xF0000;
constexpr int32_t kEditQuarter = kEditBar / 4;

class ScoreEditScriptTest : public testing_support::SongFileScriptTest {
 protected:
  ScoreEditScriptTest() : SongFileScriptTest("orvandel-score-edit", "Parts.ZSG") {}

  // Two parts from bar 1, on tracks 1 and 2.
  void TwoParts() {
    while (GetTrackCount(root) < 2) InsertTrack(root, -1, 64);
    const int32_t origin = SongHeaderRef(song).StartOffset();
    for (int k = 1; k <= 2; ++k) {
      const int key = k == 1 ? 60 : 67;
      const int32_t seq = NewSeqWith({{static_cast<uint32_t>(kPositionBar1) | 0xC0u, 0x0500},
                                      testing::Note(kPositionBar1, key, 90), testing::Length(kEditQuarter),
                                      testing::Note(kPositionBar1 + kEditQuarter, key + 4, 90),
                                      testing::Length(kEditQuarter)});
      SetSeqLength(GetSeqPtr(seq), kEditBar);
      ASSERT_NE(CreateSeqOnTrack(root, origin, seq, k, false), 0u);
      parts_.push_back(seq);
    }
    WriteSongFile();
  }
  // The status nibbles of a part's events in the current song.
  std::string Kinds(int32_t seq) {
    std::string out;
    Ptr32 list = Events(seq);
    if (!list) return out;
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      out += "0123456789ABCDEF"[CellStatus(c) >> 4];
    }
    return out;
  }

  std::vector<int32_t> parts_;
};

TEST_F(ScoreEditScriptTest, SelectAllAndCutInTheScoreTakeTheNotesOfBothParts) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  ASSERT_EQ(Kinds(parts_[0]), "C99");
  orvandel::testing_support::ProgramRun run = Run(
      "wait 200\n"
      "score open\n"
      "wait 200\n"
      "menu \"ORVANDEL \" \"Edit/Select All\"\n"
      "wait 100\n"
      "menu \"ORVANDEL \" \"Edit/Cut\"\n"
      "wait 200\n"
      "document save\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  LoadSavedFile();
  EXPECT_EQ(Kinds(parts_[0]), "C") << "the program change stays: " << run.output;
  EXPECT_EQ(Kinds(parts_[1]), "C") << run.output;
}

TEST_F(ScoreEditScriptTest, TheCutIsUndoneInOneStep) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  orvandel::testing_support::ProgramRun run = Run(
      "wait 200\n"
      "score open\n"
      "wait 200\n"
      "menu \"ORVANDEL \" \"Edit/Select All\"\n"
      "wait 100\n"
      "menu \"ORVANDEL \" \"Edit/Cut\"\n"
      "wait 200\n"
      "menu \"ORVANDEL \" \"Edit/Undo Cut\"\n"
      "press \"Undo\"\n"
      "wait 200\n"
      "document save\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Undo Cut"), std::string::npos) << "the step is the score's cut: " << run.output;
  LoadSavedFile();
  EXPECT_EQ(Kinds(parts_[0]), "C99") << run.output;
  EXPECT_EQ(Kinds(parts_[1]), "C99") << run.output;
}

// The same through the Edit keys typed into the score window: Ctrl+A
// selects the notes, Ctrl+X cuts them, Ctrl+Z undoes the cut.
TEST_F(ScoreEditScriptTest, CtrlAAndCtrlXInTheScoreCutTheNotesOfBothParts) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  orvandel::testing_support::ProgramRun run = Run(
      "wait 200\n"
      "score open\n"
      "wait 200\n"
      "key ctrl+a\n"
      "wait 100\n"
      "key ctrl+x\n"
      "wait 200\n"
      "document save\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  LoadSavedFile();
  EXPECT_EQ(Kinds(parts_[0]), "C") << "the program change stays: " << run.output;
  EXPECT_EQ(Kinds(parts_[1]), "C") << run.output;
}

TEST_F(ScoreEditScriptTest, CtrlZUndoesTheCutOfTheKeysInOneStep) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  orvandel::testing_support::ProgramRun run = Run(
      "wait 200\n"
      "score open\n"
      "wait 200\n"
      "key ctrl+a\n"
      "wait 100\n"
      "key ctrl+x\n"
      "wait 200\n"
      "key ctrl+z\n"
      "wait 100\n"
      "press \"Undo\"\n"
      "wait 200\n"
      "document save\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Undo Cut"), std::string::npos) << "the step is the score's cut: " << run.output;
  LoadSavedFile();
  EXPECT_EQ(Kinds(parts_[0]), "C99") << run.output;
  EXPECT_EQ(Kinds(parts_[1]), "C99") << run.output;
}

}  // namespace
}  // namespace orvandel
