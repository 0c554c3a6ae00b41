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
#include "scripted_run.h"

namespace {

namespace fs = std::filesystem;

class ClockSyncTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ClockSyncTest() : ScriptedRunTest("orvandel-clocksync") {}
  // Milliseconds (three decimals) of clock k at 120 BPM, the first at 10 ms.
  static std::string ClockAt(int k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", 10.0 + k * 2500.0 / 120.0);
    return text;
  }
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
  orvandel::testing_support::ProgramRun run = RunScript(script);
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
