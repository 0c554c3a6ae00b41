/*
 * Checks how keys and navigation messages move the focus, press buttons and send commands in an
 * open modeless dialog. Each test builds a template, opens it into the fixture's dlg, sends keys
 * with PressKey and then compares GetFocus(), the button styles or the commands gathered in
 * DialogLog(). Hooks that answer WM_COMMAND themselves keep the dialog open, since the recording
 * procedure would otherwise end it. The logs keep growing during a test, so they are cleared
 * before a step whose messages are to be judged alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/dialog_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Holds the dialog under test so that it is destroyed even when a failed ASSERT leaves the test
// early.
class DialogNavigationTest : public DialogTest {
 protected:
  HWND Item(int id) const { return GetDlgItem(dlg, id); }
  // The dialog goes before the base class cleans up. IsWindow covers a dialog that was never
  // created, where dlg is still 0, and one that is already gone.
  void TearDown() override {
    if (IsWindow(dlg)) DestroyWindow(dlg);
    DialogTest::TearDown();
  }
  HWND dlg = 0;
};

// Of the six controls only 1, 5 and 6 can be reached: 2 is disabled, 3 is no tab stop and 4 is
// hidden.
TEST_F(DialogNavigationTest, TabVisitsEnabledVisibleTabStopsInTemplateOrderAndWraps) {
  DialogTemplate t = DlgHeader("Tabs", 200, 160);
  t.items.push_back(DlgItem(kDialogAtomButton, 1, "A", 5, 5, 40, 14, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, 2, "B", 5, 20, 40, 14, WS_TABSTOP | WS_DISABLED));
  t.items.push_back(DlgItem(kDialogAtomButton, 3, "C", 5, 35, 40, 14, 0));
  DialogItemTemplate hidden = DlgItem(kDialogAtomButton, 4, "D", 5, 50, 40, 14, WS_TABSTOP);
  hidden.style &= ~WS_VISIBLE;
  t.items.push_back(hidden);
  t.items.push_back(DlgItem(kDialogAtomButton, 5, "E", 5, 65, 40, 14, WS_TABSTOP));
  t.items.push_back(DlgItemOfClass("TestEdit", 6, "old", 5, 80, 60, 12, WS_TABSTOP));
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  // With no control to start from, the search gives the first tab stop going forward and the last
  // one going back.
  EXPECT_EQ(GetNextDlgTabItem(dlg, 0, FALSE), Item(1));
  EXPECT_EQ(GetNextDlgTabItem(dlg, 0, TRUE), Item(6));
  EXPECT_EQ(GetFocus(), Item(1));

  struct Step {
    bool shift;
    int expected;
  };
  // From control 1, Tab goes to 5 and 6 and wraps to 1; Shift+Tab then wraps back to 6 and goes on
  // to 5, 1 and 6 again. The run ends on the edit field, which the typing below relies on.
  const std::vector<Step> steps = {{false, 5}, {false, 6}, {false, 1}, {true, 6}, {true, 5}, {true, 1}, {true, 6}};
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    PressKey(dlg, VK_TAB, steps[i].shift);
    EXPECT_EQ(GetFocus(), Item(steps[i].expected));
  }
  // Tab into the edit field selected its text: typing replaces it.
  PressKey(dlg, 'X');
  // The old text "old" is gone, and the letter is small because Shift was not held.
  EXPECT_EQ(WindowText(Item(6)), "x");
  // Nothing of the Tab key reached a control as a character.
  EXPECT_EQ(WindowText(Item(1)), "A");
}

TEST_F(DialogNavigationTest, ControlsThatWantTabOrArrowsKeepThoseKeys) {
  RegisterTestClass("KeyEater");
  DialogTemplate t = DlgHeader("Eater", 200, 100);
  t.items.push_back(DlgItemOfClass("KeyEater", 10, "", 5, 5, 60, 12, WS_TABSTOP | WS_GROUP));
  t.items.push_back(DlgItem(kDialogAtomButton, 11, "next", 5, 25, 40, 14, WS_TABSTOP));
  static HWND eater;
  // As long as eater is 0 the hook answers for no control, so the dialog opens with the usual key
  // handling. The handle can be filled in only after Modeless has returned.
  eater = 0;
  Hook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (hwnd != eater || msg != WM_GETDLGCODE) return false;
    *r = DLGC_WANTTAB | DLGC_WANTARROWS;
    return true;
  };
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  eater = Item(10);
  ASSERT_EQ(GetFocus(), eater);
  // Drops the messages from creation and focus, leaving only those the two keys cause.
  Log().clear();
  PressKey(dlg, VK_TAB);
  PressKey(dlg, VK_DOWN);
  EXPECT_EQ(GetFocus(), eater);
  std::vector<WPARAM> keys;
  for (auto& l : Log()) {
    if (l.hwnd == eater && (l.msg == WM_KEYDOWN || l.msg == WM_CHAR)) keys.push_back(l.wParam);
  }
  // Tab arrives twice, as a key and as the character it translates to; the arrow key has no
  // character and arrives once.
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_TAB, '\t', VK_DOWN}));
  // Without the codes the same keys move the focus.
  eater = 0;
  PressKey(dlg, VK_TAB);
  EXPECT_EQ(GetFocus(), Item(11));
}

TEST_F(DialogNavigationTest, ArrowsMoveInsideTheGroupAndCheckAutoRadioButtons) {
  DialogTemplate t = DlgHeader("Radios", 200, 120);
  for (int i = 0; i < 3; ++i) {
    t.items.push_back(DlgItem(kDialogAtomButton, static_cast<DWORD>(20 + i), "r", 5, static_cast<SHORT>(5 + 14 * i), 60,
                              10, BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0)));
  }
  t.items.push_back(DlgItem(kDialogAtomButton, 30, "after", 5, 60, 40, 14, WS_GROUP | WS_TABSTOP));
  DialogHook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_COMMAND) return false;
    *r = TRUE;  // the clicks of the radio buttons keep the dialog open
    return true;
  };
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  ASSERT_EQ(GetFocus(), Item(20));
  // WS_GROUP on 30 closes the group 20 to 22 and opens a new one, so stepping on from 22 wraps to
  // 20 instead of reaching 30.
  EXPECT_EQ(GetNextDlgGroupItem(dlg, Item(22), FALSE), Item(20));
  EXPECT_EQ(GetNextDlgGroupItem(dlg, Item(20), TRUE), Item(22));
  EXPECT_EQ(GetNextDlgGroupItem(dlg, Item(30), FALSE), Item(30));  // a group of one
  struct Step {
    UINT vk;
    int focus;
  };
  // Down and Right step forward, Up and Left step back. From 20 the focus goes to 21 and 22, wraps
  // to 20, wraps back to 22 and ends on 21.
  const std::vector<Step> steps = {{VK_DOWN, 21}, {VK_RIGHT, 22}, {VK_DOWN, 20}, {VK_UP, 22}, {VK_LEFT, 21}};
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    PressKey(dlg, steps[i].vk);
    EXPECT_EQ(GetFocus(), Item(steps[i].focus));
    // The check mark follows the focus, and exactly one of the three is checked after each key.
    for (int id = 20; id <= 22; ++id) EXPECT_EQ(IsDlgButtonChecked(dlg, id), id == steps[i].focus ? 1u : 0u) << id;
  }
  // A disabled member is skipped.
  EnableWindow(Item(22), FALSE);
  // The focus is on 21 and the next member, 22, is now disabled, so the step wraps to 20.
  PressKey(dlg, VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(20));
}

TEST_F(DialogNavigationTest, EnterPressesTheDefaultOrTheFocusedPushButton) {
  DialogTemplate t = DlgHeader("Enter", 200, 120);
  t.items.push_back(DlgItemOfClass("TestEdit", 30, "", 5, 5, 60, 12, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, IDOK, "OK", 5, 25, 40, 14, WS_TABSTOP | BS_DEFPUSHBUTTON));
  t.items.push_back(DlgItem(kDialogAtomButton, 20, "Other", 50, 25, 40, 14, WS_TABSTOP));
  DialogHook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_COMMAND) return false;
    *r = TRUE;  // recorded, the dialog stays
    return true;
  };
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  ASSERT_EQ(GetFocus(), Item(30));
  // The low word is the id of the default button; the flag in the high word says that there is
  // one.
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));

  PressKey(dlg, VK_RETURN);
  EXPECT_EQ(CommandsSeen(), (std::vector<int>{IDOK}));

  // DM_SETDEFID moves the default and its look.
  EXPECT_TRUE(SendMessageA(dlg, DM_SETDEFID, 20, 0));
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(20, DC_HASDEFID)));
  // The mask cuts the button type out of the style, as the other bits say nothing about the
  // default look.
  EXPECT_EQ(GetWindowLongA(Item(20), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetWindowLongA(Item(IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
  // CommandsSeen() would otherwise still list the IDOK from the first Enter.
  DialogLog().clear();
  PressKey(dlg, VK_RETURN);
  EXPECT_EQ(CommandsSeen(), (std::vector<int>{20}));

  // A focused push button is pressed by Enter and looks default meanwhile.
  SendMessageA(dlg, WM_NEXTDLGCTL, Item(IDOK), TRUE);
  EXPECT_EQ(GetWindowLongA(Item(IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetWindowLongA(Item(20), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
  DialogLog().clear();
  PressKey(dlg, VK_RETURN);
  EXPECT_EQ(CommandsSeen(), (std::vector<int>{IDOK}));
  // Back in the edit field the DM_SETDEFID button looks default again.
  SendMessageA(dlg, WM_NEXTDLGCTL, Item(30), TRUE);
  EXPECT_EQ(GetWindowLongA(Item(20), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetWindowLongA(Item(IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));

  // A disabled default button is not pressed.
  EnableWindow(Item(20), FALSE);
  ClearRecordedBeeps();
  DialogLog().clear();
  PressKey(dlg, VK_RETURN);
  EXPECT_TRUE(CommandsSeen().empty());
  // The refused key is answered with one beep instead of a command.
  EXPECT_EQ(RecordedBeeps().size(), 1u);
}

TEST_F(DialogNavigationTest, EnterWithoutADefaultButtonSendsIdOk) {
  DialogTemplate t = DlgHeader("No default", 200, 60);
  t.items.push_back(DlgItemOfClass("TestEdit", 30, "", 5, 5, 60, 12, WS_TABSTOP));
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  // 0 without the DC_HASDEFID flag means that no default button exists. Enter then sends IDOK all
  // the same, though no control has that id.
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), 0);
  PressKey(dlg, VK_RETURN);
  ASSERT_EQ(CommandsSeen(), (std::vector<int>{IDOK}));
  EXPECT_FALSE(IsWindowVisible(dlg));  // the recording procedure ended it
}

TEST_F(DialogNavigationTest, EscapeAndCloseSendCancelUnlessTheCancelButtonIsDisabled) {
  DialogTemplate t = DlgHeader("Escape", 200, 60);
  t.items.push_back(DlgItem(kDialogAtomButton, IDCANCEL, "Cancel", 5, 5, 40, 14, WS_TABSTOP));
  DialogHook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_COMMAND) return false;
    *r = TRUE;
    return true;
  };
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  PressKey(dlg, VK_ESCAPE);
  EXPECT_EQ(CommandsSeen(), (std::vector<int>{IDCANCEL}));
  // In WM_COMMAND, lParam holds the handle of the control that sent it, so a match shows that
  // Escape went through the button and was not just a bare IDCANCEL.
  bool fromButton = false;
  for (auto& s : DialogLog()) fromButton |= s.msg == WM_COMMAND && s.lParam == static_cast<LPARAM>(Item(IDCANCEL));
  EXPECT_TRUE(fromButton);
  DialogLog().clear();
  SendMessageA(dlg, WM_CLOSE, 0, 0);
  // Runs the queue before the check, so that a command that was posted and not sent is counted
  // too.
  PumpThroughDialog(dlg);
  EXPECT_EQ(CommandsSeen(), (std::vector<int>{IDCANCEL}));
  // The hook handled the command, so neither Escape nor WM_CLOSE may destroy the dialog by itself.
  EXPECT_TRUE(IsWindow(dlg));

  // A disabled Cancel button blocks both ways out: neither the key nor WM_CLOSE may produce a
  // command.
  EnableWindow(Item(IDCANCEL), FALSE);
  DialogLog().clear();
  PressKey(dlg, VK_ESCAPE);
  SendMessageA(dlg, WM_CLOSE, 0, 0);
  PumpThroughDialog(dlg);
  EXPECT_TRUE(CommandsSeen().empty());
}

TEST_F(DialogNavigationTest, MnemonicsWithAndWithoutAlt) {
  DialogTemplate t = DlgHeader("Keys", 220, 140);
  t.items.push_back(DlgItem(kDialogAtomButton, 50, "&Apply", 5, 5, 40, 14, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, 51, "&Loud", 5, 22, 60, 10, WS_TABSTOP | BS_AUTOCHECKBOX));
  t.items.push_back(DlgItem(kDialogAtomStatic, 52, "&Name:", 5, 40, 30, 8, 0));
  t.items.push_back(DlgItemOfClass("TestEdit", 53, "", 40, 40, 60, 12, WS_TABSTOP));
  // The doubled "&&" is a literal ampersand, so the mnemonic is the C after the single one.
  t.items.push_back(DlgItem(kDialogAtomButton, 54, "Fish && &Chips", 5, 60, 60, 14, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomStatic, 55, "&Raw", 5, 80, 30, 8, SS_NOPREFIX));
  t.items.push_back(DlgItem(kDialogAtomButton, 56, "Rest", 5, 95, 40, 14, WS_TABSTOP));
  DialogHook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_COMMAND) return false;
    *r = TRUE;
    return true;
  };
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  ASSERT_EQ(GetFocus(), Item(50));

  PressKey(dlg, 'C');  // a plain letter while a button has the focus
  EXPECT_EQ(CommandsSeen(), (std::vector<int>{54}));
  PressKey(dlg, 'L', false, true);  // Alt+L: focus and click the check box
  EXPECT_EQ(GetFocus(), Item(51));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 51), 1u);
  PressKey(dlg, 'N');  // a label's mnemonic focuses the control after it
  EXPECT_EQ(GetFocus(), Item(53));
  DialogLog().clear();
  PressKey(dlg, 'A');  // the edit field wants characters
  EXPECT_EQ(WindowText(Item(53)), "a");
  EXPECT_TRUE(CommandsSeen().empty());
  PressKey(dlg, 'A', false, true);  // Alt+A presses Apply
  EXPECT_EQ(CommandsSeen(), (std::vector<int>{50}));
  // The focus leaves the edit field first, because there a plain R would be typed as text and
  // prove nothing.
  SendMessageA(dlg, WM_NEXTDLGCTL, Item(50), TRUE);
  PressKey(dlg, 'R');  // SS_NOPREFIX shows the '&': no mnemonic
  // Had the R counted as a mnemonic of label 55, the focus would have moved to 56, the control
  // after it.
  EXPECT_EQ(GetFocus(), Item(50));
}

TEST_F(DialogNavigationTest, F1SendsHelpForTheFocusedControl) {
  DialogTemplate t = DlgHeader("Help", 200, 60);
  t.items.push_back(DlgItem(kDialogAtomButton, 70, "one", 5, 5, 40, 14, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, 71, "two", 50, 5, 40, 14, WS_TABSTOP));
  static HELPINFO seen;
  static int helps;
  helps = 0;
  DialogHook() = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
    if (msg != WM_HELP) return false;
    // The structure is copied while the message is being handled, because the test looks at it
    // only after PressKey has returned.
    if (HELPINFO* info = FromLParam<HELPINFO>(lParam)) seen = *info;
    ++helps;
    *r = TRUE;
    return true;
  };
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  SendMessageA(dlg, WM_NEXTDLGCTL, Item(71), TRUE);
  PressKey(dlg, VK_F1);
  ASSERT_EQ(helps, 1);
  // With 4-byte handles the structure has five 4-byte fields and an 8-byte POINT, 28 bytes in all.
  EXPECT_EQ(seen.cbSize, 28u);
  EXPECT_EQ(seen.iContextType, HELPINFO_WINDOW);
  EXPECT_EQ(seen.iCtrlId, 71);
  EXPECT_EQ(seen.hItemHandle, Item(71));
}

TEST_F(DialogNavigationTest, NextDialogControlMessageByHandleOrDirection) {
  DialogTemplate t = DlgHeader("Next", 200, 80);
  t.items.push_back(DlgItem(kDialogAtomButton, 1, "a", 5, 5, 40, 14, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, 2, "b", 5, 20, 40, 14, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, 3, "c", 5, 35, 40, 14, WS_TABSTOP));
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  // lParam decides how wParam is read: when TRUE it is the handle of the control to focus, when
  // FALSE it is a direction, 0 for the next tab stop and nonzero for the previous one.
  SendMessageA(dlg, WM_NEXTDLGCTL, Item(3), TRUE);
  EXPECT_EQ(GetFocus(), Item(3));
  SendMessageA(dlg, WM_NEXTDLGCTL, 0, FALSE);
  // The next stop after 3, the last one, is 1; stepping back from there wraps to 3 again.
  EXPECT_EQ(GetFocus(), Item(1));
  SendMessageA(dlg, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetFocus(), Item(3));
  // A window outside the dialog is not taken.
  SendMessageA(dlg, WM_NEXTDLGCTL, owner, TRUE);
  EXPECT_EQ(GetFocus(), Item(3));
}

TEST_F(DialogNavigationTest, MessagesForOtherWindowsAreNotTheDialogs) {
  DialogTemplate t = DlgHeader("Mine", 200, 60);
  dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  MSG m;
  m.hwnd = owner;
  m.message = WM_KEYDOWN;
  m.wParam = VK_TAB;
  // FALSE tells the caller that the message is still its own to dispatch, even though Tab is a key
  // the dialog would act on.
  EXPECT_FALSE(IsDialogMessageA(dlg, &m));
  EXPECT_FALSE(IsDialogMessageA(dlg, nullptr));
  m.hwnd = dlg;
  m.message = WM_USER + 99;
  // TRUE means the message is used up, also for one that has nothing to do with navigation. A
  // caller that dispatched it again would deliver it twice, which the count below would show.
  EXPECT_TRUE(IsDialogMessageA(dlg, &m));
  size_t seen = 0;
  for (auto& s : DialogLog()) seen += s.msg == WM_USER + 99 ? 1 : 0;
  EXPECT_EQ(seen, 1u);  // dispatched by IsDialogMessage itself
}

}  // namespace
}  // namespace host
