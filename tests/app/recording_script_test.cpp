// End to end: a script records notes injected at the MIDI input with the
// transport's Record and stops; the recording is taken onto the record
// track, and the notes went thru to an output while they were recorded.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "scripted_run.h"

namespace {

class RecordingScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  RecordingScriptTest() : ScriptedRunTest("orvandel-record") {}
};

TEST_F(RecordingScriptTest, InjectedNotesBecomeATakeOnTheRecordTrack) {
  orvandel::testing_support::ProgramRun run = RunScript(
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
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The notes went thru the record track's instrument while recording.
  for (const char* thru : {": 90 3C 64", ": 80 3C 00", ": 90 40 50", ": 90 40 00"})
    EXPECT_NE(run.output.find(thru), std::string::npos) << thru << "\n" << run.output;
}

TEST_F(RecordingScriptTest, APassWithoutInputPlacesNothing) {
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "transport record\n"
      "wait 500\n"
      "transport stop\n"
      "wait 100\n"
      "transport expect-takes 0\n"
      "transport expect-takes 1\n");
  EXPECT_EQ(run.exitCode, 1) << "the last step fails: nothing was recorded\n" << run.output;
  EXPECT_NE(run.output.find("holds 0 objects with notes, not 1"), std::string::npos) << run.output;
}

}  // namespace
