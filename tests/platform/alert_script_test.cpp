// Alerts answered by an automation script, as a user would answer them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/automation.h"
#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "host/kernel/clock.h"
#include "host/user/message_queue.h"
#include "platform/alerts.h"

namespace orvandel {
namespace {

// An alert waits for input inside Alert, so the script has to be in place before the call.
// Installed as the idle handler, it gets its turn while the alert waits and feeds in the keys and
// button presses.
class AlertScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whatever earlier tests of this process left queued or scheduled goes.
    host::ResetMessageQueueForTesting();
    host::automation::Reset();
    host::UseVirtualClock();
    host::automation::ClearLog();
  }
  // TearDown runs before script_ is destroyed, so the handler does not outlast the script that
  // installed it.
  void TearDown() override { host::SetIdleWaitHandler(nullptr); }

  // Installs a script that answers the coming alert.
  void Answer(const std::string& text) {
    std::string error;
    script_ = host::automation::Script::Parse(text, &error);
    // A failed ASSERT leaves this helper but not the test that called it; the script is then not
    // installed.
    ASSERT_TRUE(script_) << error;
    script_->InstallAsIdleHandler();
  }
  std::unique_ptr<host::automation::Script> script_;
};

TEST_F(AlertScript, TheAlertExamplesAnsweredByScript) {
  struct Case {
    const char* alert;
    int defaultButton;
    const char* script;
    int expected;
  };
  // Results are button numbers from 1 that skip the empty label, and button n has the control id
  // 100 + n: 103 is Open, and "press 102" gives 2. Esc picks Cancel and F1 picks Help; with
  // neither Cancel nor Help, Esc leaves the alert open and Enter then takes the default. An alert
  // without a title of its own shows "ORVANDEL ".
  const Case cases[] = {
      {"[1][First line|Second line][OK]", 1, "expect-dialog \"ORVANDEL \"\nexpect-text 11 \"First line\"\nkey enter\n", 1},
      {"[2][No song.][New Document||Cancel|Open]", 3, "expect-text 103 \"&Open\"\nkey esc\n", 2},
      {"[2][No song.][New Document||Cancel|Open]", 3, "key enter\n", 3},
      {"[2][No song.][New Document||Cancel|Open]", 3, "press \"New Document\"\n", 1},
      {"[1][Sure?][Yes|No|Help]", 1, "key f1\n", 3},
      {"[1][Sure?][Yes|No]", 2, "key esc\nkey enter\n", 2},
      {"[3|Disk][Write failed.][Retry|Abort]", 1, "expect-dialog \"Disk\"\npress 102\n", 2},
  };
  for (const Case& c : cases) {
    Answer(c.script);
    EXPECT_EQ(Alert(c.defaultButton, c.alert), c.expected) << c.alert << " / " << c.script;
    EXPECT_FALSE(script_->Failed()) << c.script;
    // A script that went through leaves no log lines, so whatever stands there is reported as a
    // failure.
    for (const std::string& line : script_->LogLines()) ADD_FAILURE() << line;
  }
}

TEST_F(AlertScript, EveryAlertTextReachesTheLog) {
  Answer("key enter\n");
  FormatAlert(1, "[1][Fixing Object Size:| % -> %][OK]", 12, -5);
  bool alertLine = false, lineText = false, button = false;
  for (const std::string& line : host::automation::LogLines()) {
    // The flags are gathered with |= because the three texts may stand in different log lines and
    // in any order.
    alertLine |= line == "alert [1][Fixing Object Size:| 12 -> -5][OK]";
    // The quotes belong to the searched text, so the leading blank of the line must have survived
    // as well.
    lineText |= line.find("\" 12 -> -5\"") != std::string::npos;
    button |= line.find("\"&OK\"") != std::string::npos;
  }
  EXPECT_TRUE(alertLine);
  EXPECT_TRUE(lineText);
  EXPECT_TRUE(button);
}

}  // namespace
}  // namespace orvandel
