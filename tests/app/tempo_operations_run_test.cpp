// End to end: a 120 BPM Standard MIDI File opened from the command line
// plays its notes on time; the tempo operations window sets a constant
// 60 BPM over bars 1 to 3 and "Do It" makes those bars play at half speed
// and the rest at the old tempo; the window's "Undo" brings the old times
// back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editors/tempo_window.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using orvandel::TempoBox;
using orvandel::TempoField;

void PutVarLength(std::string& out, uint32_t v) {
  std::string bytes(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  out += bytes;
}
void Put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s & 0xFF);
}

// A format 0 file, 480 ticks a quarter, 120 BPM, four short notes at the
// given quarter notes.
std::string MidiFile(const std::vector<std::pair<int, int>>& notes) {
  struct Event {
    uint32_t tick;
    std::string bytes;
  };
  std::vector<Event> events;
  for (auto [quarter, key] : notes) {
    uint32_t at = static_cast<uint32_t>(quarter) * 480;
    events.push_back({at, std::string{'\x90', static_cast<char>(key), '\x64'}});
    events.push_back({at + 240, std::string{'\x80', static_cast<char>(key), '\x00'}});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
  std::string track;
  PutVarLength(track, 0);
  track += std::string("\xFF\x51\x03\x07\xA1\x20", 6);  // 500,000 us a quarter
  uint32_t last = 0;
  for (const Event& e : events) {
    PutVarLength(track, e.tick - last);
    track += e.bytes;
    last = e.tick;
  }
  PutVarLength(track, 0);
  track += std::string("\xFF\x2F\x00", 3);
  std::string file = "MThd";
  Put32(file, 6);
  file += std::string("\x00\x00\x00\x01\x01\xE0", 6);
  file += "MTrk";
  Put32(file, static_cast<uint32_t>(track.size()));
  return file + track;
}

// The note-on times (ms) of each run, a run beginning at a "== NAME" line.
std::vector<std::vector<double>> NoteOnTimes(const std::string& output) {
  std::vector<std::vector<double>> runs;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("== ") != std::string::npos) {
      runs.emplace_back();
      continue;
    }
    double ms = 0;
    unsigned status = 0, key = 0, velocity = 0;
    if (!runs.empty() && std::sscanf(line.c_str(), " %lf: %x %x %x", &ms, &status, &key, &velocity) == 4 &&
        (status & 0xF0) == 0x90 && velocity > 0)
      runs.back().push_back(ms);
  }
  return runs;
}

class TempoOperationsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvandel-tempo-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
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
    out << MidiFile({{0, 0x3C}, {2, 0x3E}, {4, 0x40}, {14, 0x43}});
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
  std::ofstream(dir / "script.txt") << script;
  run = orvandel::testing_support::RunProgramIn(dir, dir / "home",
                                                "--script '" + (dir / "script.txt").string() + "' Tune.MID");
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
  EXPECT_NE(run.output.find("alert [2][ Undo Tempo Operation ?][Cancel|Undo]"), std::string::npos) << run.output;
  ExpectHalfSpeedThenRestored(runs, run.output);
}

TEST_F(TempoOperationsRunTest, TheWindowsMenuOpensTheWindowAndItsOperationPlays) {
  orvandel::testing_support::ProgramRun run;
  std::vector<std::vector<double>> runs =
      HalfSpeedRuns(dir_, "menu \"ORVANDEL \" \"Windows/Tempo Operations...\"\n", run);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("menu \"ORVANDEL \": chose \"Windows/Tempo Operations...\""), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("alert [2][ Undo Tempo Operation ?][Cancel|Undo]"), std::string::npos) << run.output;
  ExpectHalfSpeedThenRestored(runs, run.output);
}

TEST_F(TempoOperationsRunTest, TheMenuItemIsGreyedWithoutASong) {
  std::ofstream(dir_ / "script.txt") << "wait 200\n"
                                        "expect-window \" SONG\"\n"
                                        "expect-menu \"ORVANDEL \" \"Windows/Tempo Operations...\" enabled\n"
                                        "menu \"ORVANDEL \" \"File/Close\"\n"
                                        "expect-gone \" SONG\"\n"
                                        "expect-menu \"ORVANDEL \" \"Windows/Tempo Operations...\" greyed\n"
                                        "log listed\n"
                                        "list-menu \"ORVANDEL \" \"Windows\"\n";
  orvandel::testing_support::ProgramRun run = orvandel::testing_support::RunProgramIn(
      dir_, dir_ / "home", "--script '" + (dir_ / "script.txt").string() + "'");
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
