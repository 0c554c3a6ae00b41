// The script commands of the virtual MIDI ports.
#include <gtest/gtest.h>

#include "host/automation.h"
#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "tests/host/mm_test_support.h"

namespace host {
namespace {

using namespace mm_testing;

// Plays every message input 0 receives on output 0 at once.
void ThruCallback(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  // The instance data is the output handle OpenThru passed to midiInOpen. The port also reports
  // its opening and closing here, so other messages than MIM_DATA are dropped; param1 of MIM_DATA
  // is already packed as midiOutShortMsg wants it.
  if (message == MIM_DATA) midiOutShortMsg(static_cast<HMIDIOUT>(instance), static_cast<DWORD>(param1));
}

class MidiScriptTest : public MmTest {
 protected:
  // The log is cleared after the base set-up because Run answers the whole log, and lines left by
  // an earlier test would break the exact comparisons.
  void SetUp() override {
    MmTest::SetUp();
    automation::ClearLog();
  }

  // The output is opened first because its handle becomes the input's instance data. Both handles
  // go into the fixture's lists, so TearDown closes them even if starting the input fails.
  void OpenThru() {
    HMIDIOUT out = OpenOut(0, nullptr);
    HMIDIIN in = 0;
    ASSERT_EQ(midiInOpen(&in, 0, ThruCallback, out, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    ins_.push_back(in);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  }

  // Runs a script to its end; answers its log.
  std::vector<std::string> Run(const std::string& text, bool* failed = nullptr) {
    // Parse answers null and fills the error for a bad script; the test then fails with that text
    // and gets an empty log instead of a crash.
    std::string error;
    auto script = automation::Script::Parse(text, &error);
    EXPECT_NE(script, nullptr) << error;
    if (!script) return {};
    script->RunToEnd();
    // A caller that passes no flag expects success, so a failing script fails the test here.
    if (failed) *failed = script->Failed();
    else EXPECT_FALSE(script->Failed());
    // Nothing is cleared here: lines of earlier runs in the same test are answered too.
    return automation::LogLines();
  }
};

TEST_F(MidiScriptTest, InjectedInputComesOutAtItsTimeAndIsExpected) {
  OpenThru();
  midiOutShortMsg(outs_[0], 0x0007B0);  // before the clear: not in the capture
  // Bytes run on from one injection to the next. "3E 64" takes the running status 90 of the first
  // message, and the 80 at its end waits for the 3E 00 injected after the 10 ms wait, giving 80 3E
  // 00 at 10. Input 1 was not opened, so its note reaches no output.
  std::vector<std::string> log = Run(
      "clear-midi-out 0\n"
      "inject-midi-in \"MIDI In 1\" 5 90 3C 64\n"
      "inject-midi-in 0 7.25 \"3E 64\" 80\n"
      "inject-midi-in 1 6 90 40 40\n"
      "wait 10\n"
      "inject-midi-in 0 0 3E 00\n"
      "wait 1\n"
      "expect-midi-out \"MIDI Out 1\" \"5: 90 3C 64\" \"7.25: 90 3E 64\" \"10 : 80 3E 00\"\n"
      "expect-midi-out 0 \"90 3C 64\" \"90 3E 64\" \"80 3E 00\"\n"
      "expect-midi-out 1\n"
      "list-midi-out 0\n");
  // Only list-midi-out wrote to the log: expectations that hold add no line.
  EXPECT_EQ(log, (std::vector<std::string>{"  5: 90 3C 64", "  7.25: 90 3E 64", "  10: 80 3E 00"}));
  EXPECT_EQ(VirtualMidiCapture(0).size(), 3u);
  // An expect-midi-out without messages demands an empty capture.
  Run("clear-midi-out 0\nexpect-midi-out 0\n");
  EXPECT_TRUE(VirtualMidiCapture(0).empty());
}

TEST_F(MidiScriptTest, ExpectationsThatDoNotHoldFailWithTheDifference) {
  OpenThru();
  struct Case {
    const char* script;
    const char* reason;
  };
  const Case cases[] = {
      {"expect-midi-out 0 \"2: 90 3C 64\"", "MIDI out 0: message 1 is \"1: 90 3C 64\", not \"2: 90 3C 64\""},
      {"expect-midi-out 0 \"90 3C 65\"", "MIDI out 0: message 1 is \"1: 90 3C 64\", not \"90 3C 65\""},
      {"expect-midi-out 0 \"90 3C 64\" \"80 3C 00\"",
       "MIDI out 0: message 2 \"80 3C 00\" was not sent (1 sent)"},
      {"expect-midi-out 0", "MIDI out 0: 1 messages sent, 0 expected; the next is \"1: 90 3C 64\""},
      {"expect-midi-out 0 \"1: reset\"", "MIDI out 0: message 1 is \"1: 90 3C 64\", not \"1: reset\""},
      {"expect-midi-out \"No Such Port\"", "no MIDI output port \"No Such Port\""},
      {"inject-midi-in 5 0 90 3C 64", "no MIDI input port 5"},
  };
  for (const Case& c : cases) {
    // Clearing also restarts the capture's time. The clock moves on 2 ms in each round, yet the
    // message is sent at "1:" every time.
    ClearVirtualMidiCapture(0);
    automation::ClearLog();
    bool failed = false;
    std::vector<std::string> log =
        Run(std::string("inject-midi-in 0 1 90 3C 64\nwait 2\n") + c.script + "\nlog after\n", &failed);
    EXPECT_TRUE(failed) << c.script;
    EXPECT_EQ(log, (std::vector<std::string>{std::string("line 3: FAILED: ") + c.reason})) << c.script;
  }
  // Resets are expected by name.
  ClearVirtualMidiCapture(0);
  automation::ClearLog();
  // 4000 microseconds after the clear is written as 4 ms.
  AdvanceVirtualClock(4000);
  midiOutReset(outs_[0]);
  Run("expect-midi-out 0 \"4: reset\"\n");
}

TEST_F(MidiScriptTest, BadArgumentsStopTheScriptBeforeItStarts) {
  // Times are in milliseconds with at most microsecond steps: 7.25 is accepted above, while 1.2345
  // would be 1234.5 microseconds. 65536 is one more than 16 bits hold.
  const char* bad[] = {
      "inject-midi-in 0 x 90",
      "inject-midi-in 0 5 zz",
      "inject-midi-in 0 5 123",
      "inject-midi-in 0 1.2345 90",
      "inject-midi-in 0 -1 90",
      "expect-midi-out 0 \"5: GG\"",
      "expect-midi-out 0 \"x: 90 3C 64\"",
      "expect-midi-out 0 \"5:\"",
      "expect-midi-out 0 \"reset 90\"",
      "set-midi-ids sideways 0 1 2",
      "set-midi-ids out 0 65536 2",
      "fail-midi out 0 add 5",
      "fail-midi in 0 open 0",
      "fail-midi in 0 close 5",
      "fail-midi in 0 open 5 many",
      "list-midi-out",
      "clear-midi-out 0 1",
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_EQ(automation::Script::Parse(std::string(text) + "\n", &error), nullptr) << text;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << text << ": " << error;
  }
}

TEST_F(MidiScriptTest, ScriptsSetIdsAndFailures) {
  std::vector<std::string> log = Run(
      "set-midi-ids out \"MIDI Out 2\" 0x1234 257\n"
      "set-midi-ids in 0 66 7\n"
      "fail-midi in 1 open 4 2\n"
      "fail-midi out 0 prepare 7\n"
      "list-midi-ports\n");
  // Ports are named by title or by index, and "MIDI Out 2" is out 1. 0x1234 is listed in decimal
  // as 4660; ids not set stay 65535.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "  in 0 \"MIDI In 1\" ids 66 7",
                     "  in 1 \"MIDI In 2\" ids 65535 65535",
                     "  out 0 \"MIDI Out 1\" ids 65535 65535",
                     "  out 1 \"MIDI Out 2\" ids 4660 257",
                 }));
  Recorder& rec = Keep<Recorder>();
  HMIDIIN in = 0;
  // "open 4 2" makes the next two opens answer 4, MMSYSERR_ALLOCATED; the third works again.
  EXPECT_EQ(midiInOpen(&in, 1, RecordingCallback, InstanceOf(rec), CALLBACK_FUNCTION), MMSYSERR_ALLOCATED);
  EXPECT_EQ(midiInOpen(&in, 1, RecordingCallback, InstanceOf(rec), CALLBACK_FUNCTION), MMSYSERR_ALLOCATED);
  EXPECT_EQ(midiInOpen(&in, 1, RecordingCallback, InstanceOf(rec), CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  ins_.push_back(in);
  HMIDIOUT out = OpenOut(0, nullptr);
  Buffer& b = Keep<Buffer>(8, std::vector<BYTE>{0xF0, 0xF7});
  // Without a count the failure, 7 or MMSYSERR_NOMEM, is used up by one call.
  EXPECT_EQ(midiOutPrepareHeader(out, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOMEM);
  EXPECT_EQ(midiOutPrepareHeader(out, &b.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
}

}  // namespace
}  // namespace host
