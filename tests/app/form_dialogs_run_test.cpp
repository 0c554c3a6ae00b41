// Global Preferences and Recording Options of a real run, driven by a
// script: their controls are logged, check boxes and list choices changed
// (the bank-select format on the sheet's first page, a chase kind on its
// MIDI page), a page switched; the preferences file and the song hold the
// new values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

class FormDialogsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvandel-form-dialogs-run-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<char> Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(FormDialogsRunTest, PreferencesAndRecordingOptionsChangeThePreferencesAndTheSong) {
  std::ofstream(dir_ / "script.txt") << R"script(wait 100
menu "ORVANDEL " "Options/Global Preferences..."
wait 50
press "Enable Catch when moving song position"
wait 50
pick 100 1
wait 50
pick 101 1
wait 50
press "OK"
wait 50
expect-gone "Preferences"
menu "ORVANDEL " "Options/Recording Options..."
wait 50
press "Click while playing (p)"
wait 50
in "Click" pick 110 2
wait 50
page "MIDI"
wait 50
in "MIDI" press "SysEx"
wait 50
press "Close"
wait 50
expect-gone "Song Settings"
log reopened
menu "ORVANDEL " "Options/Recording Options..."
wait 50
in "Click" expect-text 110 "Both"
press "Close"
wait 50
stop
)script";
  orvandel::testing_support::ProgramRun run = orvandel::testing_support::RunProgramIn(
      dir_, dir_ / "home", "--headless --print-log --script '" + (dir_ / "script.txt").string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Both windows and their controls were logged.
  for (const char* line : {"dialog \"Preferences\"", "  button 102 \"Enable Catch when moving song position\"",
                           "  combobox 101 \"Version 4.0 Look\"", "dialog \"Song Settings\"",
                           "  button 100 \"Click while playing (p)\"",
                           "  combobox 110 \"Controller 0\"", "  button 120 \"SysEx\""}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  }
  // The preferences: the catch option's bit and the interface look.
  std::vector<char> prefs = Read(dir_ / "home" / "Varno32.prf");
  ASSERT_EQ(prefs.size(), 12524u);
  EXPECT_EQ(prefs[325] & 0x10, 0x10);
  EXPECT_EQ(prefs[8849], 1);
  // The song kept the bank-select format chosen: the sheet opened again
  // shows it (expect-text above) after the log line.
  EXPECT_NE(run.output.find("reopened"), std::string::npos);
}

}  // namespace
