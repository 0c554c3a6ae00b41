// End to end: the program follows a MIDI clock master at its input port.  A
// script injects a song position pointer, Start and a bar of clocks; the
// program locates, plays in step with the clocks and stops with the
// master.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

class ClockSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvandel-clocksync-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Script(const std::string& text) {
    fs::path path = dir_ / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }
  // Milliseconds (three decimals) of clock k at 120 BPM, the first at 10 ms.
  static std::string ClockAt(int k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", 10.0 + k * 2500.0 / 120.0);
    return text;
  }
  fs::path dir_;
};

TEST_F(ClockSyncTest, TheProgramLocatesPlaysInStepWithTheClocksAndStopsWithTheMaster) {
  std::string script =
      "wait 300\n"
      "transport expect-stopped\n"
      "transport sync clock\n"  // a loaded song keeps its sync mode against incoming sync
      "inject-midi-in 0 0 F2 20 00\n"  // 32 sixteenth notes: bar 3
      "wait 20\n"
      "transport expect-bar 3\n"
      "transport expect-stopped\n"
      "inject-midi-in 0 0 FA\n";
  // A bar of clocks (96), and with the first clock of the next bar Stop.
  for (int k = 0; k < 96; ++k) script += "inject-midi-in 0 " + ClockAt(k) + " F8\n";
  script += "inject-midi-in 0 " + ClockAt(96) + " F8 FC\n";
  script +=
      "wait 1000\n"
      "transport expect-playing\n"
      "wait 1100\n"
      "transport expect-stopped\n"
      "transport expect-bar 2\n";
  orvandel::testing_support::ProgramRun run =
      orvandel::testing_support::RunProgramIn(dir_, dir_ / "home", "--script '" + Script(script) + "'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
