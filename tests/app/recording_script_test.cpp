// End to end: a script records notes injected at the MIDI input with the
// transport's Record and stops; the recording is taken onto the record
// track, and the notes went thru to an output while they were recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

class RecordingScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvandel-record-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Script(const std::string& text) {
    fs::path path = dir_ / "script.txt";
    std::ofstream(path) << text;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(RecordingScriptTest, InjectedNotesBecomeATakeOnTheRecordTrack) {
  const std::string script = Script(
      "wait 200\n"
      "transport expect-takes 0\n"
      "clear-midi-out 0\n"
      "transport record\n"
      "wait 50\n"
      "transport expect-recording\n"
      "transport expect-playing\n"
      "inject-midi-in 0 100 90 3C 64\n"
      "inject-midi-in 0 600 80 3C 00\n"
      "inject-midi-in 0 700 90 40 50\n"
      "inject-midi-in 0 950 90 40 00\n"
      "wait 1200\n"
      "transport expect-takes 0\n"
      "transport stop\n"
      "wait 100\n"
      "transport expect-stopped\n"
      "transport expect-takes 1\n"
      "list-midi-out 0\n");
  orvandel::testing_support::ProgramRun run =
      orvandel::testing_support::RunProgramIn(dir_, dir_ / "home", "--script '" + script + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The notes went thru the record track's instrument while recording.
  for (const char* thru : {": 90 3C 64", ": 80 3C 00", ": 90 40 50", ": 90 40 00"})
    EXPECT_NE(run.output.find(thru), std::string::npos) << thru << "\n" << run.output;
}

TEST_F(RecordingScriptTest, APassWithoutInputPlacesNothing) {
  const std::string script = Script(
      "wait 200\n"
      "transport record\n"
      "wait 500\n"
      "transport stop\n"
      "wait 100\n"
      "transport expect-takes 0\n"
      "transport expect-takes 1\n");
  orvandel::testing_support::ProgramRun run =
      orvandel::testing_support::RunProgramIn(dir_, dir_ / "home", "--script '" + script + "'");
  EXPECT_EQ(run.exitCode, 1) << "the last step fails: nothing was recorded\n" << run.output;
  EXPECT_NE(run.output.find("holds 0 objects with notes, not 1"), std::string::npos) << run.output;
}

}  // namespace
