// The alerts for system and file errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alerts.h"
#include "platform/main_loop.h"
#include "platform/os_error_alerts.h"

namespace orvandel {
namespace {

// Answer records into shown and takes its result from answer, so a test sets the button number
// before the call and reads the alert text after it.
std::vector<std::string> shown;
int answer = 1;
int Answer(int, const std::string& text) {
  shown.push_back(text);
  return answer;
}

class OsErrorAlerts : public ::testing::Test {
 protected:
  void SetUp() override {
    shown.clear();
    SetAlertObserver(Answer);
    ResetMainLoopForTesting();
  }
  // The observer outlives the fixture object; left installed it would go on answering alerts of
  // later tests.
  void TearDown() override { SetAlertObserver(nullptr); }
};

TEST_F(OsErrorAlerts, NothingToReport) {
  // ReportFileError gives 1 when there is nothing to report and 0 once it has shown an alert,
  // while OsErrorAlert hands back the code it was given.
  EXPECT_EQ(ReportFileError(0), 1);
  EXPECT_EQ(ReportFileError(ERR_CANCELLED), 1);
  EXPECT_EQ(OsErrorAlert(0), 0);
  EXPECT_TRUE(shown.empty());
}

TEST_F(OsErrorAlerts, FileErrorsShowTheCode) {
  EXPECT_EQ(ReportFileError(2), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "[1][^0|Result Code = ^1][Ok]");
  EXPECT_FALSE(SystemErrorText(2).empty()) << "a system error has its text";
  EXPECT_TRUE(SystemErrorText(-43).empty()) << "the program's own codes have none";
}

TEST_F(OsErrorAlerts, QuitGoesThroughTheNormalQuitPath) {
  answer = 1;
  EXPECT_EQ(OsErrorAlert(5), 5);
  EXPECT_FALSE(QuitRequested()) << "Proceed";
  answer = 2;
  EXPECT_EQ(OsErrorAlert(5), 5);
  EXPECT_TRUE(QuitRequested()) << "Quit asks the documents and sets the quit flag; the program ends from its loop";
  // The observer sees the text with ^0 and ^1 still unfilled, so the error code cannot be checked
  // here.
  EXPECT_EQ(shown[0], "[3][^0|Result Code = ^1][Proceed|Quit]");
  EXPECT_STREQ(RegistryKeyPath(), "SOFTWARE\\quorin\\OrvandelPell");
}

}  // namespace
}  // namespace orvandel
