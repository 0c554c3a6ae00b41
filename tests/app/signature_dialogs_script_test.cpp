// End to end: the time and key signature dialogs of a real run, driven by
// a script: a time signature inserted at bar 3 and the first one edited, a
// key signature inserted and the first one edited with the minor switch,
// Cancel changing nothing, and the first time signature refused when it is
// to be deleted while the first key signature becomes C major.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "scripted_run.h"

namespace {

class SignatureDialogsScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  SignatureDialogsScriptTest() : ScriptedRunTest("orvandel-signature-dialogs") {}
  // The program's new song (4/4 and C major at bar 1).
  orvandel::testing_support::ProgramRun Run(const std::string& steps) { return RunScript("wait 200\n" + steps); }
};

// Controls of the time dialog: the two labels, then the numerator list
// (102, entry n - 1 for n), the denominator list (103, entry k for 2^k), OK
// and Cancel; of the key dialog: the
// label, the minor switch, the minor and the major key lists (102, 103),
// the no-doubles switch, OK and Cancel.
TEST_F(SignatureDialogsScriptTest, ATimeSignatureIsInsertedAndTheFirstOneEdited) {
  orvandel::testing_support::ProgramRun run = Run(
      "signature time-dialog 3 new\n"
      "wait 50\n"
      "expect-dialog \"Insert Time Signature\"\n"
      "in \"Insert Time Signature\" pick 102 2\n"
      "wait 20\n"
      "in \"Insert Time Signature\" pick 103 2\n"
      "wait 20\n"
      "in \"Insert Time Signature\" press \"OK\"\n"
      "wait 50\n"
      "expect-gone \"Insert Time Signature\"\n"
      "signature expect-time 3 3/4\n"
      "signature time-dialog 1 edit\n"
      "wait 50\n"
      "expect-dialog \"Edit Time Signature\"\n"
      "in \"Edit Time Signature\" pick 102 5\n"
      "wait 20\n"
      "in \"Edit Time Signature\" pick 103 3\n"
      "wait 20\n"
      "in \"Edit Time Signature\" press \"OK\"\n"
      "wait 50\n"
      "signature expect-time 1 6/8\n"
      "signature time-dialog 1 edit\n"
      "wait 50\n"
      "in \"Edit Time Signature\" pick 102 4\n"
      "in \"Edit Time Signature\" press \"Cancel\"\n"
      "wait 50\n"
      "expect-gone \"Edit Time Signature\"\n"
      "signature expect-time 1 6/8\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(SignatureDialogsScriptTest, AKeySignatureIsInsertedAndTheFirstOneTurnedMinor) {
  orvandel::testing_support::ProgramRun run = Run(
      "signature key-dialog 5 new\n"
      "wait 50\n"
      "expect-dialog \"Insert Key Signature\"\n"
      "in \"Insert Key Signature\" pick 103 10\n"
      "wait 20\n"
      "in \"Insert Key Signature\" press \"OK\"\n"
      "wait 50\n"
      "expect-gone \"Insert Key Signature\"\n"
      "signature expect-key 5 10\n"
      "signature key-dialog 1 edit\n"
      "wait 50\n"
      "expect-dialog \"Edit Key Signature\"\n"
      "in \"Edit Key Signature\" press \"Minor\"\n"
      "wait 20\n"
      "in \"Edit Key Signature\" press \"OK\"\n"
      "wait 50\n"
      "signature expect-key 1 23\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(SignatureDialogsScriptTest, TheFirstTimeSignatureIsNotDeletedAndTheFirstKeyBecomesCMajor) {
  orvandel::testing_support::ProgramRun run = Run(
      "signature key-dialog 1 edit\n"
      "wait 50\n"
      "in \"Edit Key Signature\" pick 103 9\n"
      "wait 20\n"
      "in \"Edit Key Signature\" press \"OK\"\n"
      "wait 50\n"
      "signature expect-key 1 9\n"
      "signature delete time 1\n"
      "wait 50\n"
      "signature expect-time 1 4/4\n"
      "signature delete key 1\n"
      "signature expect-key 1 7\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("alert [1][Can't delete first|time signature][Cancel]"), std::string::npos) << run.output;
}

}  // namespace
