// End to end: a new song saved and opened again has its four default score
// styles and a global format of version 14; a score window opened on a
// song of three tracks builds one staff line per shown stave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "score/model/score_styles.h"
#include "scripted_run.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "song_file_image.h"

namespace {

namespace fs = std::filesystem;
using namespace orvandel;  // NOLINT(google-build-using-namespace)

constexpr int32_t kScoreBar = 0xF0000;

// The file of a new song whose root folder has three tracks, each playing
// one sequence from bar 1: the first with notes from 40 to 80 (the piano
// style: two staves), the others empty (one stave each).
std::vector<uint8_t> ThreeTrackSong() {
  return orvandel::testing_support::NewSongFile(400000, [](Ptr32 block) {
    const int32_t root = SongHeaderRef(block).RootFolder();
    const int32_t start = SongHeaderRef(block).StartOffset();
    while (GetTrackCount(root) < 3) InsertTrack(root, -1, 64);
    for (int k = 1; k <= 3; ++k) {
      const int32_t n = NewSequence();
      SetSeqLength(GetSeqPtr(n), kScoreBar);
      if (k == 1) {
        for (int pitch : {40, 80}) {
          Ptr32 cell = InsertEventCells(GetSeqPtr(n), 1, 0x960000, 0);
          SetCellWord(cell, 0x960000u | 0x90u);
          SetCellData(cell, static_cast<uint16_t>(pitch << 8 | 100));
        }
      }
      CreateSeqOnTrack(root, start, n, k, false);
    }
  });
}

class ScoreScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreScriptTest() : ScriptedRunTest("orvandel-score") {}
};

TEST_F(ScoreScriptTest, ANewSongSavedAndOpenedAgainHasItsStylesAndFormat) {
  orvandel::testing_support::WriteFileBytes(dir_ / "New.ZSG", orvandel::testing_support::SongFileAtBar(1));
  orvandel::testing_support::ProgramRun save = RunScript(
      "wait 200\n"
      "score expect-styles Auto Piano Bass Treble\n"
      "document save\n",
      "New.ZSG");
  ASSERT_EQ(save.exitCode, 0) << save.output;
  orvandel::testing_support::ProgramRun reopen = RunScript(
      "wait 200\n"
      "score expect-styles Auto Piano Bass Treble\n"
      "score expect-format-version 14\n",
      "New.ZSG");
  EXPECT_EQ(reopen.exitCode, 0) << reopen.output;
  // The step fails on anything else.
  orvandel::testing_support::ProgramRun wrong = RunScript(
      "wait 200\n"
      "score expect-styles Auto Piano\n",
      "New.ZSG");
  EXPECT_EQ(wrong.exitCode, 1) << wrong.output;
  EXPECT_NE(wrong.output.find("the song's styles are Auto, Piano, Bass, Treble"), std::string::npos) << wrong.output;
}

TEST_F(ScoreScriptTest, AScoreWindowOnThreeTracksBuildsALinePerShownStave) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Three.ZSG", ThreeTrackSong());
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "score expect-staff-lines 4\n",
      "Three.ZSG");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
