// The menu loop: message order with the mouse and the keyboard, greyed
// items, mnemonics and WM_MENUCHAR, system menus, TrackPopupMenu.
#include <gtest/gtest.h>

#include "host/automation/menus.h"
#include "host/automation/script_commands.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_tracking.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;
using automation::MenuInput;

// A logged message without its window, so that a whole expected sequence can be compared with
// EXPECT_EQ in one step and a wrong order fails as surely as a wrong value.
struct Msg {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Msg& o) const { return msg == o.msg && wParam == o.wParam && lParam == o.lParam; }
};

// gtest prints a failed comparison through this operator. The stream keeps its number base between
// writes, so it is set back to decimal at the end.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
  return os << "{0x" << std::hex << m.msg << ", 0x" << m.wParam << ", 0x" << m.lParam << std::dec << "}";
}

const std::vector<UINT> kMenuMessages = {WM_SYSCOMMAND, WM_ENTERMENULOOP, WM_INITMENU,     WM_INITMENUPOPUP,
                                         WM_MENUSELECT, WM_MENUCHAR,      WM_EXITMENULOOP, WM_COMMAND};

// Returns the window's menu messages in the order they were logged since the last Log().clear().
// Activation, painting and the like are dropped here; tests that care about those count them with
// CountOf.
std::vector<Msg> MenuMessagesOf(HWND hwnd) {
  std::vector<Msg> out;
  for (auto& l : Log()) {
    if (l.hwnd == hwnd && std::find(kMenuMessages.begin(), kMenuMessages.end(), l.msg) != kMenuMessages.end()) {
      out.push_back(Msg{l.msg, l.wParam, l.lParam});
    }
  }
  return out;
}

// The shared fixture: a visible window whose bar holds File and Edit, with Transform as a submenu
// of Edit. The labels, positions and ids given in SetUp are what the tests' paths, clicks and
// expected messages refer to, so a change there has to be carried through them.
class MenuTrackingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // This is the automation log of text lines, a different one from the message log that Log()
    // returns.
    automation::ClearLog();
    RegisterTestClass("MenuWin");
    // The bar is built by position, as the program builds its menus.
    bar_ = CreateMenu();
    file_ = CreatePopupMenu();
    edit_ = CreatePopupMenu();
    transform_ = CreatePopupMenu();
    // The part after the tab is the shortcut text. Neither it nor the '&' belongs to the name used
    // in a path: this item is "File/Open...".
    InsertMenuA(file_, 0, MF_BYPOSITION | MF_STRING, 101, "&Open...\tCtrl+O");
    InsertMenuA(file_, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    // The check mark is there to be seen: MF_CHECKED has to turn up in the state bits of
    // WM_MENUSELECT when this item is highlighted.
    InsertMenuA(file_, 2, MF_BYPOSITION | MF_STRING | MF_CHECKED, 102, "&Autosave");
    InsertMenuA(file_, 3, MF_BYPOSITION | MF_STRING | MF_GRAYED, 103, "&Print");
    InsertMenuA(file_, 4, MF_BYPOSITION | MF_STRING, 104, "E&xit");
    InsertMenuA(transform_, 0, MF_BYPOSITION | MF_STRING, 211, "&Quantize");
    InsertMenuA(transform_, 1, MF_BYPOSITION | MF_STRING, 212, "&Legato");
    InsertMenuA(edit_, 0, MF_BYPOSITION | MF_STRING, 201, "&Undo\tCtrl+Z");
    // With MF_POPUP the id argument holds the submenu's handle. Such an entry has no command id,
    // so WM_MENUSELECT names it by position: 1 for "Transform" in Edit, where "Undo" is reported
    // as 201.
    InsertMenuA(edit_, 1, MF_BYPOSITION | MF_POPUP, transform_, "&Transform");
    InsertMenuA(bar_, 0, MF_BYPOSITION | MF_POPUP, file_, "&File");
    InsertMenuA(bar_, 1, MF_BYPOSITION | MF_POPUP, edit_, "&Edit");
    hwnd_ = CreateWindowExA(0, "MenuWin", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, 0, bar_, 0,
                            0);
    // The messages of creating and showing the window have to be through before the log is
    // cleared, or they would mix with those a test looks at.
    automation::RunUntilIdle();
    Log().clear();
  }
  void TearDown() override {
    // The idle hooks set by the tests capture the fixture or a test's locals, so the hook must be
    // gone before those are.
    SetMenuIdleHook(nullptr);
    WindowTest::TearDown();
  }

  // The state bits of an item highlighted with the mouse. A highlight made with the keys has
  // MF_HILITE alone, which is how the expected lists tell the two kinds of input apart.
  static constexpr UINT kSel = MF_HILITE | MF_MOUSESELECT;
  HMENU bar_ = 0, file_ = 0, edit_ = 0, transform_ = 0;
  HWND hwnd_ = 0;
};

TEST_F(MenuTrackingTest, ChoosingByPathWithTheMouseSendsThePlatformOrder) {
  EXPECT_EQ(automation::ChooseMenuItem(hwnd_, "File/Autosave"), "");
  // The low four bits of a WM_SYSCOMMAND wParam carry extra data, here the hit-test code: 0xF090 |
  // 5 gives 0xF095. The bar entry is reported by position 0, Autosave by its id 102, and 0xFFFF
  // with a null menu says that the menu has closed. WM_COMMAND follows after the loop has ended.
  std::vector<Msg> want = {
      {WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, 0},  // lParam checked below
      {WM_ENTERMENULOOP, FALSE, 0},
      {WM_INITMENU, bar_, 0},
      {WM_MENUSELECT, MAKELONG(0, MF_POPUP | kSel), static_cast<LPARAM>(bar_)},
      {WM_INITMENUPOPUP, file_, MAKELONG(0, 0)},
      {WM_MENUSELECT, MAKELONG(102, MF_CHECKED | kSel), static_cast<LPARAM>(file_)},
      {WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0},
      {WM_EXITMENULOOP, FALSE, 0},
      {WM_COMMAND, MAKELONG(102, 0), 0},
  };
  auto got = MenuMessagesOf(hwnd_);
  // An ASSERT, because got[0] is written next and must exist.
  ASSERT_EQ(got.size(), want.size());
  got[0].lParam = 0;  // the click position
  EXPECT_EQ(got, want);
  auto log = automation::LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "menu \"Menus\": chose \"File/Autosave\" (id 102)");
  // Choosing an item has to end the loop and give back the mouse capture; a capture left behind
  // would steer later clicks to the wrong window.
  EXPECT_FALSE(CurrentMenuLoop().active);
  EXPECT_EQ(GetCapture(), 0u);
  // The popup windows never take the activation from the owner.
  EXPECT_EQ(CountOf(hwnd_, WM_NCACTIVATE), 0u);
  EXPECT_EQ(CountOf(hwnd_, WM_ACTIVATE), 0u);
  EXPECT_EQ(GetActiveWindow(), hwnd_);
}

TEST_F(MenuTrackingTest, KeyboardWalksTheBarAndSubmenus) {
  EXPECT_EQ(automation::ChooseMenuItem(hwnd_, "Edit/Transform/Legato", MenuInput::Keyboard), "");
  // Moving right along the bar with no popup open sends a highlight but no WM_INITMENUPOPUP; that
  // comes first when Down or Right opens a popup, followed by the highlight of its first item. The
  // low word of its lParam is the entry's position in the parent: 1 for Edit in the bar and 1
  // again for Transform in Edit.
  std::vector<Msg> want = {
      {WM_SYSCOMMAND, SC_KEYMENU, 0},
      {WM_ENTERMENULOOP, FALSE, 0},
      {WM_INITMENU, bar_, 0},
      {WM_MENUSELECT, MAKELONG(0, MF_POPUP | MF_HILITE), static_cast<LPARAM>(bar_)},   // Alt: "File"
      {WM_MENUSELECT, MAKELONG(1, MF_POPUP | MF_HILITE), static_cast<LPARAM>(bar_)},   // Right: "Edit"
      {WM_INITMENUPOPUP, edit_, MAKELONG(1, 0)},                                        // Down opens it
      {WM_MENUSELECT, MAKELONG(201, MF_HILITE), static_cast<LPARAM>(edit_)},           // on its first item
      {WM_MENUSELECT, MAKELONG(1, MF_POPUP | MF_HILITE), static_cast<LPARAM>(edit_)},  // Down: "Transform"
      {WM_INITMENUPOPUP, transform_, MAKELONG(1, 0)},                                   // Right opens it
      {WM_MENUSELECT, MAKELONG(211, MF_HILITE), static_cast<LPARAM>(transform_)},
      {WM_MENUSELECT, MAKELONG(212, MF_HILITE), static_cast<LPARAM>(transform_)},      // Down
      {WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0},                                          // Enter
      {WM_EXITMENULOOP, FALSE, 0},
      {WM_COMMAND, MAKELONG(212, 0), 0},
  };
  EXPECT_EQ(MenuMessagesOf(hwnd_), want);
}

TEST_F(MenuTrackingTest, ArrowKeysWrapAndSkipSeparatorsEscapeStepsBack) {
  // Alt, Down opens File on "Open...", Up wraps to "Exit", Up to the greyed
  // "Print" (greyed items can be highlighted), Up again skips nothing,
  // Escape closes the popup but keeps the bar, Escape leaves.
  automation::KeyPress(VK_MENU);
  // The highlights run 101 (opened), 104 (wrapped), 103, 102 and 101. The last step goes from
  // position 2 to 0, past the separator at 1.
  for (UINT vk : {VK_DOWN, VK_UP, VK_UP, VK_UP, VK_UP}) automation::KeyPress(vk, true);
  automation::KeyPress(VK_ESCAPE);
  automation::KeyPress(VK_ESCAPE);
  automation::RunUntilIdle();
  std::vector<LPARAM> selected;
  for (auto& m : MenuMessagesOf(hwnd_)) {
    // Comparing lParam with file_ leaves out the bar's highlights and the closing message, whose
    // menu is null.
    if (m.msg == WM_MENUSELECT && m.lParam == static_cast<LPARAM>(file_)) selected.push_back(LOWORD(m.wParam));
  }
  EXPECT_EQ(selected, (std::vector<LPARAM>{101, 104, 103, 102, 101}));  // the separator is skipped
  EXPECT_FALSE(CurrentMenuLoop().active);
  // Two Escapes but one exit: the first steps back to the bar inside the same loop.
  EXPECT_EQ(CountOf(hwnd_, WM_EXITMENULOOP), 1u);
  EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 0u);
  EXPECT_EQ(LastMenuLoopResult().chosen, false);
}

TEST_F(MenuTrackingTest, GreyedItemsCannotBeChosen) {
  // Both kinds of input must end the same way: the greyed item is refused, and the helper closes
  // the menu it opened on the way there.
  for (MenuInput how : {MenuInput::Mouse, MenuInput::Keyboard}) {
    Log().clear();
    EXPECT_EQ(automation::ChooseMenuItem(hwnd_, "File/Print", how), "\"File/Print\" is greyed");
    EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 0u);
    EXPECT_EQ(CountOf(hwnd_, WM_EXITMENULOOP), 1u) << "the menu closes with Escape";
    EXPECT_FALSE(CurrentMenuLoop().active);
  }
  // Enabled again, the same item is chosen.
  EnableMenuItem(bar_, 103, MF_BYCOMMAND | MF_ENABLED);
  // The item was enabled through bar_ although it sits in file_: MF_BYCOMMAND searches submenus as
  // well. The count of 1 below relies on the keyboard round having left no WM_COMMAND in the log.
  EXPECT_EQ(automation::ChooseMenuItem(hwnd_, "File/Print"), "");
  EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 1u);
}

TEST_F(MenuTrackingTest, PathAndIdErrorsAreReportedWithoutOpeningAMenu) {
  // A path is split at '/' and followed from the bar. It fails on a name that is not there, on
  // ending at an entry that opens a menu, and on going on below a plain item. "&File" fails
  // because names are compared without the mnemonic mark.
  struct Case {
    const char* path;
    const char* why;
  } cases[] = {
      {"File/Save", "no menu item \"Save\" in \"File/Save\""},
      {"File", "\"File\" opens a menu; name an item in it"},
      {"File/Open.../More", "\"Open...\" opens no menu"},
      {"&File/Open...", "no menu item \"&File\" in \"&File/Open...\""},
  };
  for (auto& c : cases) EXPECT_EQ(automation::ChooseMenuItem(hwnd_, c.path), c.why) << c.path;
  EXPECT_EQ(automation::ChooseMenuItemById(hwnd_, 999), "no menu item with id 999");
  // Zero over the five calls together: the target is looked up before input is sent, so a wrong
  // path leaves the window undisturbed.
  EXPECT_EQ(CountOf(hwnd_, WM_ENTERMENULOOP), 0u);
}

TEST_F(MenuTrackingTest, MnemonicsOpenAndChooseAndMenuCharDecidesOnMisses) {
  LRESULT answer = 0;
  // The hook holds `answer` by reference, so the loop below can change the reply without setting
  // the hook again. Returning true makes *r the result of the message; false lets it take its
  // usual way.
  Hook() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_MENUCHAR) return false;
    *r = answer;
    return true;
  };
  // The high word of the reply is the action, the low word an item position used by MNC_EXECUTE.
  // Position 0 of Edit is "Undo", hence command 201. A beep is expected for MNC_IGNORE alone.
  struct Case {
    LRESULT answer;
    UINT command;  // 0: none
    size_t beeps;
  } cases[] = {
      {MAKELONG(0, MNC_CLOSE), 0, 0},
      {MAKELONG(0, MNC_EXECUTE), 201, 0},
      {MAKELONG(0, MNC_IGNORE), 0, 1},
  };
  for (auto& c : cases) {
    Log().clear();
    ClearRecordedBeeps();
    answer = c.answer;
    // Alt+E opens Edit, 'z' names nothing there; with MNC_IGNORE the menu
    // stays open and Escape twice leaves.
    automation::KeyDown(VK_MENU);
    automation::KeyPress('E');
    automation::KeyUp(VK_MENU);
    automation::KeyPress('Z');
    // After MNC_CLOSE or MNC_EXECUTE the menu is already gone when these arrive. They are sent
    // regardless, so that the three cases share one key sequence.
    automation::KeyPress(VK_ESCAPE);
    automation::KeyPress(VK_ESCAPE);
    automation::RunUntilIdle();
    std::vector<Msg> chars;
    for (auto& m : MenuMessagesOf(hwnd_)) {
      if (m.msg == WM_MENUCHAR) chars.push_back(m);
    }
    ASSERT_EQ(chars.size(), 1u);
    // The character comes in lower case, as typed without Shift. MF_POPUP says that the menu
    // searched is a popup, and lParam says which one: Edit, not the bar.
    EXPECT_EQ(chars[0].wParam, MAKELONG('z', MF_POPUP));
    EXPECT_EQ(chars[0].lParam, static_cast<LPARAM>(edit_));
    EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), c.command ? 1u : 0u);
    if (c.command) {
      EXPECT_EQ(LastMenuLoopResult().id, c.command);
    }
    EXPECT_EQ(RecordedBeeps().size(), c.beeps);
    EXPECT_FALSE(CurrentMenuLoop().active);
  }
  // A letter that names an item chooses it at once: Alt+F, x = "Exit".
  Log().clear();
  automation::KeyDown(VK_MENU);
  automation::KeyPress('F');
  automation::KeyUp(VK_MENU);
  automation::KeyPress('X');
  automation::RunUntilIdle();
  // A letter that matches is settled by the menu itself; the owner is asked only about a miss.
  EXPECT_EQ(CountOf(hwnd_, WM_MENUCHAR), 0u);
  ASSERT_EQ(CountOf(hwnd_, WM_COMMAND), 1u);
  EXPECT_EQ(LastMenuLoopResult().id, 104u);
}

TEST_F(MenuTrackingTest, ClickOutsideCancelsAndSecondClickOnTheTitleCloses) {
  // The clicks are aimed with rectangles asked from the window, so the test does not depend on
  // font or border sizes.
  RECT fileRect, editRect;
  ASSERT_TRUE(GetMenuItemRect(hwnd_, bar_, 0, &fileRect));
  ASSERT_TRUE(GetMenuItemRect(hwnd_, bar_, 1, &editRect));
  EXPECT_EQ(fileRect.right, editRect.left);
  EXPECT_EQ(fileRect.top, editRect.top);
  POINT file{(fileRect.left + fileRect.right) / 2, (fileRect.top + fileRect.bottom) / 2};
  POINT edit{(editRect.left + editRect.right) / 2, (editRect.top + editRect.bottom) / 2};
  // Click File, move over Edit (its popup replaces File's), click outside.
  automation::Click(file);
  automation::MouseMove(edit);
  // The window spans 100,100 to 500,400, so this point is well outside it.
  automation::Click(POINT{1000, 900});
  automation::RunUntilIdle();
  std::vector<WPARAM> popups;
  for (auto& m : MenuMessagesOf(hwnd_)) {
    if (m.msg == WM_INITMENUPOPUP) popups.push_back(m.wParam);
  }
  // One entry for each popup opened: moving along the bar opens Edit once and does not open File
  // again.
  EXPECT_EQ(popups, (std::vector<WPARAM>{file_, edit_}));
  EXPECT_EQ(CountOf(hwnd_, WM_EXITMENULOOP), 1u);
  EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 0u);
  // Clicking the open title again closes the menu.
  Log().clear();
  automation::Click(file);
  automation::Click(file);
  automation::RunUntilIdle();
  // One entry and one exit for two clicks: the second click must close the menu without starting a
  // new loop.
  EXPECT_EQ(CountOf(hwnd_, WM_ENTERMENULOOP), 1u);
  EXPECT_EQ(CountOf(hwnd_, WM_EXITMENULOOP), 1u);
  EXPECT_FALSE(CurrentMenuLoop().active);
}

TEST_F(MenuTrackingTest, SystemMenuCommandsArriveAsSysCommand) {
  HMENU sys = GetSystemMenu(hwnd_, FALSE);
  ASSERT_TRUE(IsMenu(sys));
  EXPECT_EQ(GetSystemMenu(hwnd_, FALSE), sys) << "one copy per window";
  // The new entry goes in at position 0, ahead of the standard ones. ChooseMenuItemById has to
  // find it although it is not under the bar.
  ASSERT_TRUE(InsertMenuA(sys, 0, MF_BYPOSITION | MF_STRING, 3001, "&Local"));
  EXPECT_EQ(automation::ChooseMenuItemById(hwnd_, 3001, MenuInput::Keyboard), "");
  std::vector<Msg> popups, commands;
  for (auto& m : MenuMessagesOf(hwnd_)) {
    if (m.msg == WM_INITMENUPOPUP) popups.push_back(m);
    // Leaves out the SC_KEYMENU that opened the menu; the mask removes the low four bits first. Id
    // 3001 is 0xBB9, masked 0xBB0, so it passes the filter and is then compared unmasked.
    if (m.msg == WM_SYSCOMMAND && (m.wParam & 0xFFF0) != SC_KEYMENU) commands.push_back(m);
  }
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].wParam, sys);
  EXPECT_EQ(HIWORD(static_cast<uint32_t>(popups[0].lParam)), 1u) << "the system-menu flag";
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 3001u);
  EXPECT_EQ(commands[0].lParam, 0) << "chosen with keys: no cursor position";
  EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 0u);
  // Close from the system box with the mouse closes the window.
  EXPECT_EQ(automation::ChooseMenuItemById(hwnd_, SC_CLOSE), "");
  EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(MenuTrackingTest, AltAloneWithoutABarHighlightsTheSystemMenu) {
  HWND plain = CreateWindowExA(0, "MenuWin", "Plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, 0, 0, 0, 0);
  automation::RunUntilIdle();
  Log().clear();
  automation::KeyPress(VK_MENU);
  automation::KeyPress(VK_DOWN, true);
  // The first Escape closes the popup, the second leaves the loop.
  automation::KeyPress(VK_ESCAPE);
  automation::KeyPress(VK_ESCAPE);
  automation::RunUntilIdle();
  HMENU sys = WindowSystemMenu(plain);
  std::vector<Msg> want = {
      {WM_ENTERMENULOOP, FALSE, 0},
      {WM_INITMENU, sys, 0},
      {WM_MENUSELECT, MAKELONG(0, MF_POPUP | MF_HILITE | MF_SYSMENU), static_cast<LPARAM>(sys)},
      {WM_INITMENUPOPUP, sys, MAKELONG(0, 1)},
  };
  auto got = MenuMessagesOf(plain);
  // The first message, which opens the loop, is not compared, hence the offset of 1. The size
  // check keeps the range below inside `got`: four expected messages need at least five logged
  // ones.
  ASSERT_GE(got.size(), want.size() + 1);
  EXPECT_EQ(std::vector<Msg>(got.begin() + 1, got.begin() + 1 + static_cast<long>(want.size())), want);
  // The restore item of a window that is neither minimised nor maximised is greyed.
  EXPECT_EQ(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(sys, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_FALSE(CurrentMenuLoop().active);
}

TEST_F(MenuTrackingTest, GreyedBarEntriesAreHighlightedButDoNotOpen) {
  EnableMenuItem(bar_, 1, MF_BYPOSITION | MF_GRAYED);
  for (MenuInput how : {MenuInput::Mouse, MenuInput::Keyboard}) {
    Log().clear();
    // The greyed entry is Edit in the bar, while "Undo" itself is enabled. The answer still names
    // the whole path.
    EXPECT_EQ(automation::ChooseMenuItem(hwnd_, "Edit/Undo", how), "\"Edit/Undo\" is greyed");
    EXPECT_EQ(CountOf(hwnd_, WM_INITMENUPOPUP), 0u);
    bool highlighted = false;
    for (auto& m : MenuMessagesOf(hwnd_)) {
      // Edit opens a menu, so the low word is its position in the bar, 1, and not an id.
      if (m.msg == WM_MENUSELECT && m.lParam == static_cast<LPARAM>(bar_) && LOWORD(m.wParam) == 1) {
        highlighted = true;
        EXPECT_EQ(HIWORD(m.wParam) & MF_GRAYED, MF_GRAYED);
      }
    }
    // Without this check the test would pass even if the highlight had not been sent, since the
    // state bits are compared inside the loop.
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 0u);
    EXPECT_FALSE(CurrentMenuLoop().active);
  }
}

TEST_F(MenuTrackingTest, OwnerDestroyedWhileTheMenuIsOpenEndsTheLoop) {
  Hook() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    // The window is destroyed while the menu loop is still sending it this message, so the loop
    // has to notice on return that its owner and menu are gone.
    if (msg == WM_INITMENUPOPUP) DestroyWindow(h);
    return false;
  };
  size_t windowsBefore = automation::ListWindows().size();
  automation::KeyPress(VK_MENU);
  automation::KeyPress(VK_DOWN, true);
  automation::RunUntilIdle();
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_FALSE(IsMenu(bar_)) << "the menu went with its window";
  EXPECT_FALSE(CurrentMenuLoop().active);
  EXPECT_FALSE(LastMenuLoopResult().chosen);
  // The 1 taken off is the owner itself. A popup window that outlived it would bring the count
  // back to the old value.
  EXPECT_EQ(automation::ListWindows().size(), windowsBefore - 1) << "no popup window is left behind";
  EXPECT_EQ(GetCapture(), 0u);
}

// ---- TrackPopupMenu.

class TrackPopupTest : public MenuTrackingTest {
 protected:
  // At the loop's first idle moment: remember the popup, then click the
  // item at `position` (-1: press Escape).
  void ClickWhenOpen(int position) {
    // TrackPopupMenu returns when the menu has closed, so the input has to come from inside its
    // loop. The hook stays set after that, until the next call replaces it or TearDown removes it.
    SetMenuIdleHook([this, position] {
      MenuLoopView v = CurrentMenuLoop();
      if (v.popups.empty()) return;
      // A copy, taken before any input, so that tests can still read the popup's window and
      // rectangle after the menu has closed.
      seen_ = v;
      if (position < 0) {
        InjectKey(VK_ESCAPE, true);
        InjectKey(VK_ESCAPE, false);
        return;
      }
      // Items are indexed by position with the separator counted: in File, 0 is "Open...", 2
      // "Autosave", 3 the greyed "Print" and 4 "Exit".
      RECT r = v.popups[0].items[static_cast<size_t>(position)];
      POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      InjectMouseMove(p);
      InjectMouseButton(0, true, p);
      InjectMouseButton(0, false, p);
    });
  }
  MenuLoopView seen_;
};

TEST_F(TrackPopupTest, ReturnCmdAnswersTheIdAndPostsNothing) {
  ClickWhenOpen(4);
  BOOL r = TrackPopupMenu(file_, TPM_RETURNCMD | TPM_LEFTBUTTON, 300, 200, 0, hwnd_, nullptr);
  // With TPM_RETURNCMD the BOOL holds a command id, not a truth value. Running until idle
  // afterwards would bring out a WM_COMMAND that had been posted by mistake.
  EXPECT_EQ(r, 104);
  automation::RunUntilIdle();
  EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 0u);
  // Unlike a menu opened from the bar there is no WM_SYSCOMMAND, the loop messages carry TRUE, and
  // WM_INITMENU names the popup itself.
  std::vector<Msg> want = {
      {WM_ENTERMENULOOP, TRUE, 0},
      {WM_INITMENU, file_, 0},
      {WM_INITMENUPOPUP, file_, MAKELONG(0, 0)},
      {WM_MENUSELECT, MAKELONG(104, kSel), static_cast<LPARAM>(file_)},
      {WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0},
      {WM_EXITMENULOOP, TRUE, 0},
  };
  EXPECT_EQ(MenuMessagesOf(hwnd_), want);
  EXPECT_FALSE(IsWindow(seen_.popups[0].window)) << "the popup window is gone";
}

TEST_F(TrackPopupTest, WithoutReturnCmdTheCommandIsPostedLater) {
  ClickWhenOpen(0);
  EXPECT_EQ(TrackPopupMenu(file_, TPM_LEFTBUTTON, 300, 200, 0, hwnd_, nullptr), TRUE);
  // This check must stand before RunUntilIdle, which delivers the posted message.
  EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 0u) << "posted, not sent";
  automation::RunUntilIdle();
  ASSERT_EQ(CountOf(hwnd_, WM_COMMAND), 1u);
  EXPECT_EQ(MenuMessagesOf(hwnd_).back(), (Msg{WM_COMMAND, MAKELONG(101, 0), 0}));
}

TEST_F(TrackPopupTest, CancelGreyedNoNotifyAndBadArguments) {
  ClickWhenOpen(-1);
  EXPECT_EQ(TrackPopupMenu(file_, TPM_RETURNCMD, 300, 200, 0, hwnd_, nullptr), 0);
  ClickWhenOpen(-1);
  EXPECT_EQ(TrackPopupMenu(file_, 0, 300, 200, 0, hwnd_, nullptr), 0);
  automation::RunUntilIdle();
  EXPECT_EQ(CountOf(hwnd_, WM_COMMAND), 0u);
  // A click on the greyed item leaves the menu open; the hook then cancels.
  int calls = 0;
  // The hook runs once per idle moment. The first call clicks "Print" at position 3; a second call
  // can come only if that click left the menu open, and it presses Escape. So calls == 2 proves
  // that the click did not close it.
  SetMenuIdleHook([&] {
    MenuLoopView v = CurrentMenuLoop();
    RECT r = v.popups[0].items[3];
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (calls++ == 0) {
      InjectMouseMove(p);
      InjectMouseButton(0, true, p);
      InjectMouseButton(0, false, p);
    } else {
      InjectKey(VK_ESCAPE, true);
      InjectKey(VK_ESCAPE, false);
    }
  });
  EXPECT_EQ(TrackPopupMenu(file_, TPM_RETURNCMD, 300, 200, 0, hwnd_, nullptr), 0);
  EXPECT_EQ(calls, 2);
  // TPM_NONOTIFY: no menu messages at all.
  Log().clear();
  ClickWhenOpen(2);
  EXPECT_EQ(TrackPopupMenu(file_, TPM_RETURNCMD | TPM_NONOTIFY, 300, 200, 0, hwnd_, nullptr), 102);
  EXPECT_TRUE(MenuMessagesOf(hwnd_).empty());
  SetMenuIdleHook(nullptr);
  // A bad menu and then a bad owner window. Both calls must fail before a loop starts: the hook
  // has been removed, so no input would close the menu.
  EXPECT_EQ(TrackPopupMenu(0x91FFFFFEu, 0, 0, 0, 0, hwnd_, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_EQ(TrackPopupMenu(file_, 0, 0, 0, 0, 0x90FFFFFEu, nullptr), FALSE);
}

TEST_F(TrackPopupTest, AlignmentFlagsAndScreenEdges) {
  // The expected rectangles are built from the measured size and so hold for whatever size the
  // font gives the menu.
  PopupMenuLayout layout = LayoutPopupMenu(file_);
  LONG w = layout.size.cx, h = layout.size.cy;
  // The centred case adds the full width to the left edge instead of half to the middle, so an odd
  // size loses no pixel: a width of 101 gives 250 to 351.
  struct Case {
    UINT flags;
    POINT at;
    RECT want;
  } cases[] = {
      {TPM_LEFTALIGN | TPM_TOPALIGN, {300, 200}, {300, 200, 300 + w, 200 + h}},
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {300, 200}, {300 - w, 200 - h, 300, 200}},
      {TPM_CENTERALIGN | TPM_VCENTERALIGN, {300, 200}, {300 - w / 2, 200 - h / 2, 300 - w / 2 + w, 200 - h / 2 + h}},
      // Past the right and bottom edges the menu goes to the other side of the point.
      {0, {1270, 1020}, {1270 - w, 1020 - h, 1270, 1020}},
      // Past the left and top edges it is pushed back onto the screen.
      {TPM_RIGHTALIGN | TPM_BOTTOMALIGN, {5, 5}, {0, 0, w, h}},
  };
  for (auto& c : cases) {
    // The menu is cancelled as soon as it has been seen; its rectangle is read from seen_ after
    // the call.
    ClickWhenOpen(-1);
    TrackPopupMenu(file_, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, 0, hwnd_, nullptr);
    ASSERT_EQ(seen_.popups.size(), 1u);
    EXPECT_EQ(seen_.popups[0].rect, c.want) << c.flags << " at " << c.at.x << "," << c.at.y;
  }
  // An excluded rectangle pushes the menu beside it.
  TPMPARAMS params;
  params.rcExclude = RECT{290, 190, 340, 260};
  ClickWhenOpen(-1);
  TrackPopupMenuEx(file_, TPM_RETURNCMD, 300, 200, hwnd_, &params);
  // The point 300,200 lies inside the excluded rectangle, so the menu starts at that rectangle's
  // right edge, 340.
  EXPECT_EQ(seen_.popups[0].rect.left, 340);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// A window that answers WM_PAINT by validating its client area alone, its
// frame still waiting, does not keep the popup's loop from going idle.
TEST_F(TrackPopupTest, AWindowThatOnlyValidatesItsPaintLetsTheLoopGoIdle) {
  RegisterTestClass("ValidateOnlyWin");
  HWND other = CreateWindowExA(0, "ValidateOnlyWin", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 200, 150,
                               0, 0, 0, 0);
  ASSERT_NE(other, 0u);
  automation::RunUntilIdle();
  // Static because the hook below captures nothing. They are set anew on entry, so a repeated run
  // does not start with old values.
  static HWND validating;
  static int paints;
  validating = other;
  paints = 0;
  Hook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (hwnd != validating || msg != WM_PAINT) return false;
    // Bounded, so that a loop that never goes idle fails instead of hanging.
    if (++paints > 50) EndMenu();
    ValidateRect(hwnd, nullptr);
    *result = 0;
    return true;
  };
  Log().clear();
  // Marks both the client area and the frame for painting. The hook validates the client area
  // alone, which leaves the frame pending when the menu opens.
  RedrawWindow(other, nullptr, RDW_INVALIDATE | RDW_FRAME);
  ClickWhenOpen(0);
  // Id 101 proves that the loop went idle: the click comes from the idle hook, whereas a loop
  // ended by EndMenu would choose nothing.
  EXPECT_EQ(TrackPopupMenu(file_, TPM_RETURNCMD | TPM_LEFTBUTTON, 300, 200, 0, hwnd_, nullptr), 101)
      << "the idle hook chose the entry";
  automation::RunUntilIdle();
  EXPECT_EQ(CountOf(other, WM_PAINT), 1u);
  EXPECT_EQ(CountOf(other, WM_NCPAINT), 1u) << "its frame is drawn without another WM_PAINT";
  Hook() = nullptr;
  DestroyWindow(other);
}

}  // namespace
}  // namespace host
