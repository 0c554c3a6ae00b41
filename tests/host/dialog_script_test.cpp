/*
 * Runs automation scripts against dialogs and checks what the script, the dialog procedure and the
 * caller each end up with. A modal call blocks its caller, so a test first installs the script as
 * the idle handler; the script then works from inside the dialog's own loop, pressing, typing and
 * picking until the dialog closes. Plain functions such as the dialog procedure and the timer
 * callback cannot reach the fixture, so they share results through the function statics behind
 * Seen and Later, which tests refill before relying on them. Time is simulated, which is why
 * elapsed times are compared exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/automation/script.h"
#include "host/kernel/clock.h"
#include "tests/host/dialog_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// A list box stand-in with just the calls the script uses, registered only
// when the host has no list box class of its own.
LRESULT TestListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Strings and selection are kept per window in these statics, found by handle and created on
  // first use. The helpers are called afresh for each access, because adding a window can move the
  // elements and leave an older reference dangling.
  static std::vector<std::pair<HWND, std::vector<std::string>>> entries;
  static std::vector<std::pair<HWND, int>> selection;
  auto list = [&]() -> std::vector<std::string>& {
    for (auto& e : entries) {
      if (e.first == hwnd) return e.second;
    }
    entries.emplace_back(hwnd, std::vector<std::string>{});
    return entries.back().second;
  };
  auto sel = [&]() -> int& {
    for (auto& s : selection) {
      if (s.first == hwnd) return s.second;
    }
    // A list starts at -1, the value of LB_ERR, so LB_GETCURSEL answers "nothing selected" until a
    // pick succeeds.
    selection.emplace_back(hwnd, -1);
    return selection.back().second;
  };
  switch (msg) {
    // lParam is an address in the 32-bit space, hence TextAt. The answer is the new entry's index:
    // the first add makes the size 1 and returns 0.
    case LB_ADDSTRING: list().push_back(TextAt(static_cast<Addr32>(lParam))); return static_cast<LRESULT>(list().size() - 1);
    case LB_GETCOUNT: return static_cast<LRESULT>(list().size());
    case LB_SETCURSEL:
      // An index past the end is refused and the old selection stays: with three entries, 3 gives
      // LB_ERR.
      if (wParam >= list().size()) return LB_ERR;
      sel() = static_cast<int>(wParam);
      return sel();
    case LB_GETCURSEL: return sel();
    // Compares whole strings from entry 0 and ignores wParam. Among alpha, beta and gamma, "beta"
    // gives 1.
    case LB_FINDSTRINGEXACT: {
      std::string want = TextAt(static_cast<Addr32>(lParam));
      for (size_t i = 0; i < list().size(); ++i) {
        if (list()[i] == want) return static_cast<LRESULT>(i);
      }
      return LB_ERR;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

class DialogScriptTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    WNDCLASSA wc;
    if (!GetClassInfoA(0, "ListBox", &wc)) RegisterTestClass("ListBox", 0, 0, &TestListProc);
  }
  // Undoes SetUp in reverse order: the script goes first, and the base fixture takes down its
  // windows last.
  void TearDown() override {
    script.reset();
    automation::Reset();  // the automation's wait handler again
    DialogTest::TearDown();
  }
  // The fixture keeps ownership, so the returned pointer is valid until the next Load or TearDown.
  // A text that does not parse records a test failure and gives null, which is why callers assert
  // the pointer before using it.
  automation::Script* Load(const std::string& text) {
    std::string error;
    script = automation::Script::Parse(text, &error);
    EXPECT_TRUE(script) << error;
    return script.get();
  }
  std::unique_ptr<automation::Script> script;
};

// The scripts depend on these ids: 100 is the edit field, 200 the list. Both name their class by
// string, so they get the classes the fixture registers or finds.
DialogTemplate SettingsDialog() {
  DialogTemplate t = DlgHeader("Settings", 200, 120);
  t.items.push_back(DlgItem(kDialogAtomStatic, 99, "&Name:", 5, 7, 30, 8, 0));
  t.items.push_back(DlgItemOfClass("TestEdit", 100, "start", 40, 5, 100, 12, WS_TABSTOP));
  t.items.push_back(DlgItemOfClass("ListBox", 200, "", 40, 22, 100, 40, WS_TABSTOP));
  t.items.push_back(DlgItem(kDialogAtomButton, IDOK, "OK", 40, 90, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON));
  t.items.push_back(DlgItem(kDialogAtomButton, IDCANCEL, "Cancel", 95, 90, 50, 14, WS_TABSTOP));
  return t;
}

// What the settings dialog saw when it ended.
struct Ended {
  std::string name;
  // -2 is neither an index nor the -1 of an empty selection, so it shows that the closing branch
  // of SettingsProc did not run.
  int pick = -2;
  int selChanges = 0;
};
Ended& Seen() {
  static Ended e;
  return e;
}

LRESULT SettingsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      for (const char* entry : {"alpha", "beta", "gamma"}) {
        SpaceString text(entry);
        SendDlgItemMessageA(hwnd, 200, LB_ADDSTRING, 0, text.lparam());
      }
      return TRUE;
    case WM_COMMAND:
      // LB_SETCURSEL sends no notification by itself, so this counter shows whether the script's
      // pick also told the dialog, as a user's click would.
      if (LOWORD(wParam) == 200 && HIWORD(wParam) == LBN_SELCHANGE) ++Seen().selChanges;
      // The controls are read before EndDialog, while they still hold the user's answers. The
      // results 77 and 78 differ from the button ids and from 0, so a caller can tell that this
      // branch ended the dialog.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        char buffer[64];
        GetDlgItemTextA(hwnd, 100, buffer, sizeof(buffer));
        Seen().name = buffer;
        Seen().pick = SendDlgItemMessageA(hwnd, 200, LB_GETCURSEL, 0, 0);
        EndDialog(hwnd, LOWORD(wParam) == IDOK ? 77 : 78);
      }
      return TRUE;
    default: return FALSE;
  }
}

TEST_F(DialogScriptTest, AScriptAnswersAModalDialog) {
  Seen() = Ended{};
  automation::Script* s = Load(
      "expect-dialog \"Settings\"\n"
      "expect-text 100 \"start\"\n"
      "set-text 100 \"hello world\"\n"
      "expect-text 100 \"hello world\"\n"
      "pick 200 \"beta\"\n"
      "press \"OK\"\n");
  ASSERT_TRUE(s);
  // Must come before the modal call, which does not return until something closes the dialog.
  s->InstallAsIdleHandler();
  SpaceBytes bytes(WriteDialogTemplate(SettingsDialog()));
  LRESULT result = DialogBoxIndirectParamA(0, bytes.ptr(), owner, &SettingsProc, 0);
  EXPECT_EQ(result, 77);
  EXPECT_TRUE(s->Finished());
  EXPECT_FALSE(s->Failed()) << (s->LogLines().empty() ? "" : s->LogLines().back());
  EXPECT_EQ(Seen().name, "hello world");
  EXPECT_EQ(Seen().pick, 1);
  EXPECT_EQ(Seen().selChanges, 1);
  // A modal dialog disables its owner while open; closing it has to enable the owner and make it
  // active again.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogScriptTest, PressByIdAndPickByIndex) {
  Seen() = Ended{};
  // Unquoted numbers are an index and a control id: entry 2 is "gamma", and control 2 is IDCANCEL,
  // so the result is 78.
  automation::Script* s = Load("pick 200 2\npress 2\n");
  ASSERT_TRUE(s);
  s->InstallAsIdleHandler();
  SpaceBytes bytes(WriteDialogTemplate(SettingsDialog()));
  EXPECT_EQ(DialogBoxIndirectParamA(0, bytes.ptr(), owner, &SettingsProc, 0), 78);
  EXPECT_EQ(Seen().pick, 2);
  EXPECT_EQ(Seen().name, "start");
}

TEST_F(DialogScriptTest, AFailedExpectationEndsTheDialogAndTheScript) {
  automation::Script* s = Load("expect-text 100 \"something else\"\npress \"OK\"\n");
  ASSERT_TRUE(s);
  s->InstallAsIdleHandler();
  SpaceBytes bytes(WriteDialogTemplate(SettingsDialog()));
  // Neither 77 nor 78: the dialog ended without SettingsProc seeing a button, so the press after
  // the failed line did not run.
  EXPECT_EQ(DialogBoxIndirectParamA(0, bytes.ptr(), owner, &SettingsProc, 0), 0);
  EXPECT_TRUE(s->Failed());
  ASSERT_FALSE(s->LogLines().empty());
  EXPECT_NE(s->LogLines().back().find("control 100 shows \"start\""), std::string::npos) << s->LogLines().back();
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG m;  // the quit that ended the loop waits for the outer loop
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
}

// A command whose dialog opens later, from a timer of the owner (as the
// program's deferred calls open theirs): it holds the next line until the
// dialog is open, for at most `limit` milliseconds.
struct LaterDialog {
  // Keep owner first and showDialog second: tests fill them by position, as in LaterDialog{owner,
  // false}.
  HWND owner = 0;
  bool showDialog = true;  // false: the timer only marks the work begun
  bool opened = false;
  LRESULT result = 0;
};
LaterDialog& Later() {
  static LaterDialog later;
  return later;
}

void OpenSettingsFromTimer(HWND hwnd, UINT, UINT id, DWORD) {
  // Timers repeat. The modal loop below dispatches timer messages too, so a live timer would open
  // a second dialog on top of the first.
  KillTimer(hwnd, id);
  // Set before the modal call, which returns after the dialog closes. Set later, the hold would
  // wait for a dialog that the held script itself has to close.
  Later().opened = true;
  if (!Later().showDialog) return;
  SpaceBytes bytes(WriteDialogTemplate(SettingsDialog()));
  Later().result = DialogBoxIndirectParamA(0, bytes.ptr(), Later().owner, &SettingsProc, 0);
}

void RegisterOpenLater() {
  automation::ScriptCommand c;
  c.name = "open-later";
  c.minArgs = 2;
  c.maxArgs = 2;
  c.steer = [](const automation::ScriptStep& step, HWND, automation::ScriptControl& script) -> std::string {
    int after = std::stoi(step.args[0]);
    int limit = std::stoi(step.args[1]);
    // Cleared before the timer starts, or a true left from an earlier step would release the hold
    // at once.
    Later().opened = false;
    SetTimer(Later().owner, 41, static_cast<UINT>(after), &OpenSettingsFromTimer);
    // The limit is given in milliseconds and held in microseconds: 100 becomes 100'000. Widening
    // first keeps the product from overflowing an int, which it would above 2'147'483 ms.
    script.HoldUntil([] { return Later().opened; }, int64_t{limit} * 1000, "open-later: no dialog");
    // An empty string reports no failure; the hold set above decides when the next line runs.
    return "";
  };
  automation::RegisterScriptCommand(c);
}

// The program's own loop, until the script ends it.
void RunTheLoop() {
  MSG m;
  // GetMessageA answers 0 for WM_QUIT, so the loop returns once the finished or failed script has
  // posted its quit.
  while (GetMessageA(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

TEST_F(DialogScriptTest, AHeldStepLetsTheNextLineFindTheDialogItsWorkOpensLater) {
  Seen() = Ended{};
  Later() = LaterDialog{owner};
  RegisterOpenLater();
  // The dialog opens 30 ms after the step: without the hold the next line
  // would run at once and find no dialog.
  automation::Script* s = Load(
      "open-later 30 1000\n"
      "set-text 100 \"held\"\n"
      "press \"OK\"\n"
      "log after the dialog\n");
  ASSERT_TRUE(s);
  int64_t start = ClockMicros();
  s->InstallAsIdleHandler();
  RunTheLoop();
  EXPECT_FALSE(s->Failed()) << (s->LogLines().empty() ? "" : s->LogLines().back());
  EXPECT_TRUE(s->Finished());
  EXPECT_EQ(Later().result, 77);
  EXPECT_EQ(Seen().name, "held");
  EXPECT_EQ(ClockMicros() - start, 30'000) << "the hold ends when the dialog opens, not at its limit";
  ASSERT_FALSE(s->LogLines().empty());
  EXPECT_EQ(s->LogLines().back(), "after the dialog");
}

TEST_F(DialogScriptTest, AHoldWhoseWorkDoesNotBeginFailsAtItsLimitWithItsLine) {
  Later() = LaterDialog{owner};
  RegisterOpenLater();
  // The dialog would open after 500 ms, but the hold allows 100.
  automation::Script* s = Load("log first\nopen-later 500 100\npress \"OK\"\n");
  ASSERT_TRUE(s);
  int64_t start = ClockMicros();
  s->InstallAsIdleHandler();
  RunTheLoop();
  // The hold gave up at 100 ms while the timer was set for 500, so it is still pending on the
  // owner.
  KillTimer(owner, 41);
  EXPECT_TRUE(s->Failed());
  EXPECT_EQ(s->ExitCode(), 1);
  EXPECT_FALSE(Later().opened);
  EXPECT_EQ(ClockMicros() - start, 100'000);
  ASSERT_FALSE(s->LogLines().empty());
  EXPECT_EQ(s->LogLines().back(), "line 2: FAILED: open-later: no dialog");
}

TEST_F(DialogScriptTest, AHeldStepWaitsInATestDrivenRunToo) {
  // With showDialog false the timer just sets opened. This script has no press, so nothing would
  // close a real modal dialog.
  Later() = LaterDialog{owner, false};
  RegisterOpenLater();
  automation::Script* s = Load("open-later 20 1000\nlog held\n");
  ASSERT_TRUE(s);
  int64_t start = ClockMicros();
  s->RunToEnd();
  EXPECT_FALSE(s->Failed()) << (s->LogLines().empty() ? "" : s->LogLines().back());
  EXPECT_TRUE(Later().opened);
  EXPECT_EQ(ClockMicros() - start, 20'000);
  ASSERT_FALSE(s->LogLines().empty());
  EXPECT_EQ(s->LogLines().back(), "held");
}

struct StepCase {
  const char* line;
  const char* failure;  // part of the failure, "" when the step succeeds
};

TEST_F(DialogScriptTest, StepsNameTheirDialogAndControlsOrSayWhyNot) {
  DialogTemplate one = DlgHeader("One", 120, 60);
  one.items.push_back(DlgItem(kDialogAtomButton, 5, "&Fire", 5, 5, 40, 14, WS_TABSTOP));
  one.items.push_back(DlgItem(kDialogAtomButton, 6, "Off", 50, 5, 40, 14, WS_TABSTOP | WS_DISABLED));
  DialogTemplate two = DlgHeader("Two", 120, 60);
  // Keeps the two apart: One spans 10 to 130 dialog units across, so Two starts clear of it.
  two.x = 150;
  two.items.push_back(DlgItem(kDialogAtomButton, 5, "Fire", 5, 5, 40, 14, WS_TABSTOP));
  // Answering WM_COMMAND here keeps RecordingDialogProc from ending the dialog, so both stay for
  // the later cases. The message is logged before the hook runs, so presses are still recorded.
  DialogHook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_COMMAND) return false;
    *r = TRUE;  // recorded; the dialogs stay
    return true;
  };
  HWND first = Modeless(one);
  HWND second = Modeless(two);
  ASSERT_TRUE(first && second);
  ASSERT_EQ(GetActiveWindow(), second);
  // Press matches a caption without its ampersand ("Fire" finds "&Fire"), while expect-text
  // compares the raw text. "Owner" exists but is a plain window, which separates "is no dialog"
  // from "no window titled".
  const std::vector<StepCase> cases = {
      {"in \"One\" press 5", ""},
      {"in \"One\" press \"Fire\"", ""},
      {"press 5", ""},
      {"in \"One\" press 6", "disabled"},
      {"in \"One\" press 9", "has no control 9"},
      {"in \"Owner\" press 1", "is no dialog"},
      {"in \"Nowhere\" press 1", "no window titled"},
      {"expect-dialog \"One\"", ""},
      {"expect-dialog \"Three\"", "no dialog \"Three\""},
      {"in \"One\" expect-text 5 \"&Fire\"", ""},
      {"in \"One\" pick 5 1", "no list"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.line);
    DialogLog().clear();
    automation::Script* s = Load(c.line);
    ASSERT_TRUE(s);
    s->RunToEnd();
    EXPECT_EQ(s->Failed(), *c.failure != 0);
    if (*c.failure) {
      ASSERT_FALSE(s->LogLines().empty());
      EXPECT_NE(s->LogLines().back().find(c.failure), std::string::npos) << s->LogLines().back();
    }
  }
  // The presses reached the dialog they named: One twice, then the active Two.
  DialogLog().clear();
  automation::Script* s = Load("in \"One\" press 5\npress 5\npress 5\n");
  ASSERT_TRUE(s);
  s->RunToEnd();
  std::vector<HWND> pressedIn;
  for (auto& seen : DialogLog()) {
    if (seen.msg == WM_COMMAND && LOWORD(seen.wParam) == 5) pressedIn.push_back(seen.hwnd);
  }
  ASSERT_EQ(pressedIn.size(), 3u);
  EXPECT_EQ(pressedIn[0], first);
  // Pressing One's button activated One, so the later presses went there.
  EXPECT_EQ(pressedIn[1], first);
  EXPECT_EQ(pressedIn[2], first);
}

TEST_F(DialogScriptTest, BadStepsAreRefusedWhenTheScriptIsRead) {
  // In turn: a missing argument, an id that is no number, a missing choice, another bad id, and an
  // "in" prefix on a step that does not take one.
  const std::vector<std::string> bad = {"press", "set-text abc \"x\"", "pick 200", "expect-text x \"y\"",
                                        "in \"T\" expect-dialog \"T\""};
  for (const std::string& line : bad) {
    SCOPED_TRACE(line);
    std::string error;
    EXPECT_FALSE(automation::Script::Parse(line + "\n", &error));
    // A reverse search from position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
  }
}

TEST_F(DialogScriptTest, ShownDialogsAreLoggedWithEveryControl) {
  DialogTemplate t = DlgHeader("Log \"me\"", 150, 80);
  t.items.push_back(DlgItem(kDialogAtomButton, IDOK, "OK", 10, 50, 50, 14, WS_TABSTOP));
  // The plain template stores ids in 16 bits, so -1 is written as 0xFFFF; the log is expected to
  // show it as -1 again.
  t.items.push_back(DlgItem(kDialogAtomStatic, -1 & 0xFFFF, "Two\nlines", 10, 10, 80, 20, 0));
  DialogItemTemplate hidden = DlgItem(kDialogAtomButton, 3, "Hidden", 70, 50, 50, 14, WS_DISABLED);
  // DlgItem adds WS_VISIBLE to whatever style it gets, so the bit has to be removed afterwards.
  hidden.style &= ~WS_VISIBLE;
  t.items.push_back(hidden);
  HWND dlg = Modeless(t);
  ASSERT_TRUE(dlg);
  // Builds the expected "x,y WxH" from the real window, so the test does not depend on font
  // measures. Just the corner is converted to client coordinates; the size is a difference and
  // needs no conversion.
  auto rectText = [&](int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    POINT tl{r.left, r.top};
    ScreenToClient(dlg, &tl);
    return std::to_string(tl.x) + "," + std::to_string(tl.y) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
  };
  // Quotes and line breaks inside texts are expected escaped, which keeps one control to one log
  // line.
  std::vector<std::string> expected = {
      "dialog \"Log \\\"me\\\"\"",
      "  button 1 \"OK\" " + rectText(IDOK),
      "  static -1 \"Two\\nlines\" " + rectText(0xFFFF),
      "  button 3 \"Hidden\" " + rectText(3) + " hidden disabled",
  };
  EXPECT_EQ(automation::LogLines(), expected);
  EXPECT_EQ(automation::DialogLogLines(dlg), expected);
  // Showing it again does not log it twice.
  ShowWindow(dlg, SW_HIDE);
  ShowWindow(dlg, SW_SHOW);
  EXPECT_EQ(automation::LogLines().size(), expected.size());
  DestroyWindow(dlg);
}

}  // namespace
}  // namespace host
