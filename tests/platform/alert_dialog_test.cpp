// The alert as a real dialog, answered through the automation's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/automation/script_commands.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/alert_dialog.h"
#include "platform/alerts.h"
#include "platform/main_loop.h"
#include "platform/notices.h"

namespace orvandel {
namespace {

class AlertDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whatever earlier tests of this process left queued or scheduled goes.
    host::ResetMessageQueueForTesting();
    host::automation::Reset();
    host::UseVirtualClock();
    host::automation::Attach();
    // Clearing the log comes last, so a test finds only lines from its own run.
    host::automation::ClearLog();
  }
  // This compares whole lines, whereas LoggedContaining accepts a match anywhere within a line.
  static bool Logged(const std::string& line) {
    std::vector<std::string> lines = host::automation::LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static bool LoggedContaining(const std::string& part) {
    for (const std::string& line : host::automation::LogLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(AlertDialog, EnterPressesTheDefaultButton) {
  // The key has to be scheduled before the call, because Alert does not return until a button has
  // answered it.
  host::automation::KeyPress(host::VK_RETURN, false, 20000);
  // The first argument is the default button, and both it and the answer count from 1.
  EXPECT_EQ(Alert(1, "[1][First line|Second line][OK]"), 1);
  const AlertShown& shown = LastAlertShown();
  ASSERT_EQ(shown.layout.lines.size(), 2u);
  EXPECT_TRUE(shown.layout.iconShown);
  EXPECT_GT(shown.layout.lines[0].rect.left, shown.layout.iconRect.right) << "the lines stand beside the icon";
  EXPECT_TRUE(Logged("alert [1][First line|Second line][OK]"));
  EXPECT_TRUE(LoggedContaining("\"First line\""));
  EXPECT_TRUE(LoggedContaining("\"Second line\""));
  // The ampersand is not in the alert's text; it is added to the button's label and marks the O as
  // its access key.
  EXPECT_TRUE(LoggedContaining("\"&OK\""));
  EXPECT_FALSE(AlertOpen());
  EXPECT_FALSE(ModalDialogOpen());
}

TEST_F(AlertDialog, EscapePressesCancelOfTheRightGroup) {
  host::automation::KeyPress(host::VK_ESCAPE, false, 20000);
  // The empty part between the two bars starts a new group and is not counted as a button: New
  // Document is 1, Cancel 2 and Open 3.
  EXPECT_EQ(Alert(3, "[2][No song is open.][New Document||Cancel|Open]"), 2);
  const AlertShown& shown = LastAlertShown();
  ASSERT_EQ(shown.layout.buttons.size(), 3u);
  // cancelButton is an index from 0, so 1 here is the button that Alert reports as 2.
  EXPECT_EQ(shown.cancelButton, 1);
  EXPECT_TRUE(shown.layout.buttons[2].isDefault);
  // Both buttons are neighbours in the list, so the wide gap comes from the group break.
  EXPECT_GT(shown.layout.buttons[1].rect.left - shown.layout.buttons[0].rect.right, 50);
}

TEST_F(AlertDialog, EnterAfterMovingTheFocusAndTheDefault) {
  host::automation::KeyPress(host::VK_RETURN, false, 20000);
  EXPECT_EQ(Alert(3, "[2][Open a song?][New Document||Cancel|Open]"), 3) << "Open is the default and has the focus";
}

TEST_F(AlertDialog, EscapeWithoutACancelButtonDoesNothing) {
  host::automation::KeyPress(host::VK_ESCAPE, false, 20000);
  // Escape leaves the alert open, so the later Enter is needed to end it; the answer 2 is the
  // default, No.
  host::automation::KeyPress(host::VK_RETURN, false, 40000);
  EXPECT_EQ(Alert(2, "[1][Really?][Yes|No]"), 2);
}

TEST_F(AlertDialog, TheTitleComesFromTheIconPart) {
  host::automation::KeyPress(host::VK_RETURN, false, 20000);
  Alert(1, "[1|Song Check][All good][OK]");
  EXPECT_TRUE(Logged("dialog \"Song Check\"")) << "the dialog's title";
  // The first key was used up by the first alert, so the second needs one of its own.
  host::automation::KeyPress(host::VK_RETURN, false, 20000);
  Alert(1, "[1][All good][OK]");
  // Without a title in the icon part the dialog falls back to the program's name, whose trailing
  // space belongs to the compared line.
  EXPECT_TRUE(Logged("dialog \"ORVANDEL \""));
}

// The timer takes a plain function that cannot capture anything, so it hands its findings to the
// test through these two variables.
int nestedAnswer = 0;
bool openInside = false;
void NestedAlert(host::HWND, host::UINT, host::UINT id, host::DWORD) {
  // A timer repeats until it is killed, so it is stopped before anything else and the nested alert
  // is asked for once.
  host::KillTimer(0, id);
  openInside = AlertOpen();
  nestedAnswer = Alert(2, "[1][Nested][A|B|C]");
}

TEST_F(AlertDialog, AnAlertWhileOneIsOpenAnswersItsDefault) {
  // The timer must come due before the key does, since NestedAlert has to run from the message
  // loop of the outer alert while that is still open.
  host::SetTimer(0, 0, 10, NestedAlert);
  host::automation::KeyPress(host::VK_RETURN, false, 40000);
  EXPECT_EQ(Alert(1, "[1][Outer][OK]"), 1);
  EXPECT_TRUE(openInside);
  // Button 2 is the nested call's default. It is returned without waiting, so the one scheduled
  // Enter is left for the outer alert.
  EXPECT_EQ(nestedAnswer, 2);
  EXPECT_FALSE(Logged("alert [1][Nested][A|B|C]")) << "nothing shown";
}

TEST_F(AlertDialog, TheTimerRoutineWaitsWhileAnAlertIsOpen) {
  ResetMainLoopForTesting();
  // Shift is already down when the alert opens, so a tick that did read the keys would show up in
  // CurrentModifiers.
  host::InjectKey(host::VK_SHIFT, true);
  host::SetTimer(0, 0, 10, [](host::HWND, host::UINT, host::UINT id, host::DWORD) {
    host::KillTimer(0, id);
    UiTimerTick(0, 0, 0, 0);  // returns at once: the modifiers are not read
  });
  host::automation::KeyPress(host::VK_RETURN, false, 40000);
  Alert(1, "[1][Wait][OK]");
  // The tick inside the alert left the modifiers at 0. The same call is repeated below with no
  // alert open, which shows that the alert made the difference.
  EXPECT_EQ(CurrentModifiers(), 0);
  UiTimerTick(0, 0, 0, 0);
  EXPECT_EQ(CurrentModifiers(), 0x04) << "outside the alert the routine reads Shift";
  // The key is let go so that later tests in this process do not find Shift held.
  host::InjectKey(host::VK_SHIFT, false);
}

// A notice returns at once (no key is waiting), stays on screen while the
// program goes on, gives way to a newer one and goes with its button.
TEST_F(AlertDialog, ANoticeStaysWithoutWaitingUntilItsButtonIsPressed) {
  Notice("[3][Gone away!|Back by itself.][OK]");
  host::HWND first = NoticeWindow();
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(host::IsWindow(first));
  EXPECT_TRUE(Logged("alert [3][Gone away!|Back by itself.][OK]"));
  EXPECT_FALSE(AlertOpen()) << "no alert holds the program";
  EXPECT_FALSE(ModalDialogOpen());
  Notice("[1][Second][OK]");
  EXPECT_FALSE(host::IsWindow(first)) << "the newer notice took its place";
  host::HWND second = NoticeWindow();
  ASSERT_NE(second, 0u);
  // This is the message a click on the button would send. SendMessageA returns after the window
  // has handled it, so the result can be checked at once.
  host::SendMessageA(second, host::WM_COMMAND, kAlertFirstButtonId, 0);
  EXPECT_FALSE(host::IsWindow(second)) << "its button closes it";
  EXPECT_EQ(NoticeWindow(), 0u);
}

TEST_F(AlertDialog, FormattedValuesAppearAsFormatted) {
  host::automation::KeyPress(host::VK_RETURN, false, 20000);
  // Each % takes the next value as a signed decimal. A $ stays in the text and is followed by
  // hexadecimal digits, as many as the number after it says, or eight without one. 300 is 0x12C,
  // so $2 keeps the low two digits, 2C, and the plain $ gives 0000012C.
  FormatAlert(1, "[1][Fixing Object Size:| % -> %|$2 $][OK]", 12, -5, 300, 300);
  const AlertShown& shown = LastAlertShown();
  ASSERT_EQ(shown.layout.lines.size(), 3u);
  EXPECT_EQ(shown.layout.lines[1].text, " 12 -> -5");
  EXPECT_EQ(shown.layout.lines[2].text, "$2C $0000012C");
}

}  // namespace
}  // namespace orvandel
