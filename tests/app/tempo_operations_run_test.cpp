// End to end: a 120 BPM Standard MIDI File opened from the command line
// plays its notes on time; the tempo operations window sets a constant
// 60 BPM over bars 1 to 3 and "Do It" makes those bars play at half speed
// and the rest at the old tempo; the window's "Undo" brings the old times
// back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editors/tempo/tempo_window.h"
#include "played_notes.h"
#include "program_run.h"
#include "scripted_run.h"

namespace {

namespace fs = std::filesystem;
using orvandel::TempoBox;
using orvandel::TempoField;
using orvandel::testing_support::NoteOnRun;
using orvandel::testing_support::QuarterNotesMidiFile;

// The note-on times (ms) of each run, a run beginning at a "== NAME" line.
std::vector<std::vector<double>> NoteOnTimes(const std::string& output) {
  std::vector<std::vector<double>> runs;
  for (const NoteOnRun& run : orvandel::testing_support::NoteOnRuns(output)) {
    runs.emplace_back();
    for (const auto& note : run.notes) runs.back().push_back(note.ms);
  }
  return runs;
}

class TempoOperationsRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  TempoOperationsRunTest() : ScriptedRunTest("orvandel-tempo") {}
};

std::string ClickOn(TempoField field) {
  TempoBox b = orvandel::TempoFieldBox(field);
  return "in \"" + std::string(orvandel::kTempoWindowTitle) + "\" click " + std::to_string(b.x + b.w / 2) + " " +
         std::to_string(b.y + b.h / 2) + "\n";
}

std::string PlayRun(const char* name, int ms) {
  return std::string("log == ") + name + "\ntransport locate 1\nclear-midi-out 0\ntransport play\nwait " +
         std::to_string(ms) + "\ntransport stop\nlist-midi-out 0\n";
}

// Opens the window with `openStep`, sets a constant 60 BPM over bars 1-3 of
// a 120 BPM file, presses "Do It" and plays, then "Undo" and plays: the
// note times of the three runs.  `run` receives the program's output.
std::vector<std::vector<double>> HalfSpeedRuns(const fs::path& dir, const std::string& openStep,
                                               orvandel::testing_support::ProgramRun& run) {
  // Quarters 0, 2 and 4 lie in bars 1-3, quarter 14 in bar 4.
  {
    std::ofstream out(dir / "Tune.MID", std::ios::binary);
    out << QuarterNotesMidiFile({{0, 0x3C}, {2, 0x3E}, {4, 0x40}, {14, 0x43}});
  }
  std::string script = "wait 300\n" + PlayRun("before", 8000) + openStep +
                       "expect-window \"" + std::string(orvandel::kTempoWindowTitle) + "\"\n"
                       "tempo-window set operation 1\n"
                       "tempo-window set start-bar 1\n"
                       "tempo-window set end-bar 4\n"
                       "tempo-window set start-tempo 60\n"
                       "tempo-window expect start-tempo 60.00\n" +
                       ClickOn(TempoField::kDoIt) + PlayRun("half", 14000) + ClickOn(TempoField::kUndo) +
                       "press \"Undo\"\n" + PlayRun("undone", 8000);
  run = orvandel::testing_support::RunScriptIn(dir, script, "Tune.MID");
  return NoteOnTimes(run.output);
}

// The three runs: 120 BPM, bars 1-3 at 60 BPM, 120 BPM again.
void ExpectHalfSpeedThenRestored(const std::vector<std::vector<double>>& runs, const std::string& output) {
  ASSERT_EQ(runs.size(), 3u) << output;
  ASSERT_EQ(runs[0].size(), 4u) << output;
  ASSERT_EQ(runs[1].size(), 4u) << output;
  ASSERT_EQ(runs[2].size(), 4u) << output;
  // At 120 BPM a quarter lasts 500 ms.
  const double before[] = {0, 1000, 2000, 7000};
  // Twelve quarters at 60 BPM, then two more at 120 BPM.
  const double half[] = {0, 2000, 4000, 13000};
  // Times count from the Play (the capture is cleared just before it); the
  // millisecond tick and the timer's start give a few ms either way.  The
  // first note stands at the locate position and comes with the start.
  constexpr double kSlack = 3;
  for (size_t r = 0; r < 3; ++r) EXPECT_LT(runs[r][0], 10) << "run " << r << "\n" << output;
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_NEAR(runs[0][i], before[i], kSlack) << "before, note " << i << "\n" << output;
    EXPECT_NEAR(runs[1][i], half[i], kSlack) << "half speed, note " << i << "\n" << output;
    EXPECT_NEAR(runs[2][i], before[i], kSlack) << "undone, note " << i << "\n" << output;
  }
}

TEST_F(TempoOperationsRunTest, ConstantSixtyOverBarsOneToThreeHalvesTheirSpeedAndUndoRestoresIt) {
  orvandel::testing_support::ProgramRun run;
  std::vector<std::vector<double>> runs = HalfSpeedRuns(dir_, "tempo-window open\n", run);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("alert [2][Undo Tempo Operation ?][Cancel|Undo]"), std::string::npos) << run.output;
  ExpectHalfSpeedThenRestored(runs, run.output);
}

TEST_F(TempoOperationsRunTest, TheWindowsMenuOpensTheWindowAndItsOperationPlays) {
  orvandel::testing_support::ProgramRun run;
  std::vector<std::vector<double>> runs =
      HalfSpeedRuns(dir_, "menu \"ORVANDEL \" \"Windows/Tempo Operations...\"\n", run);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("menu \"ORVANDEL \": chose \"Windows/Tempo Operations...\""), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("alert [2][Undo Tempo Operation ?][Cancel|Undo]"), std::string::npos) << run.output;
  ExpectHalfSpeedThenRestored(runs, run.output);
}

TEST_F(TempoOperationsRunTest, TheMenuItemIsGreyedWithoutASong) {
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "expect-window \"SONG\"\n"
      "expect-menu \"ORVANDEL \" \"Windows/Tempo Operations...\" enabled\n"
      "menu \"ORVANDEL \" \"File/Close\"\n"
      "expect-gone \"SONG\"\n"
      "expect-menu \"ORVANDEL \" \"Windows/Tempo Operations...\" greyed\n"
      "log listed\n"
      "list-menu \"ORVANDEL \" \"Windows\"\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The item stands under the tempo list's.
  size_t list = run.output.find("listed");
  ASSERT_NE(list, std::string::npos) << run.output;
  size_t tempoList = run.output.find("  Open Tempo List [Ctrl+T]", list);
  size_t operations = run.output.find("  Tempo Operations...", list);
  ASSERT_NE(tempoList, std::string::npos) << run.output;
  ASSERT_NE(operations, std::string::npos) << run.output;
  EXPECT_LT(tempoList, operations) << run.output;
  EXPECT_EQ(run.output.find('\n', tempoList) + 1, operations) << run.output;
}

}  // namespace
