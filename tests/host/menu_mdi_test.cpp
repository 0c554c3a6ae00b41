// The menus of an MDI frame: the Window-menu list of children and the
// maximised child's system menu and buttons in the frame's bar.
#include <gtest/gtest.h>

#include "host/automation/menus.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_drawing.h"
#include "host/user/menu_tracking.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// The MDI client that MenuFrameProc passes on to DefFrameProcA. SetUp can set it only once the
// frame exists, so messages sent while the frame is being created go on with 0 here.
HWND gMenuClient = 0;

// Logs the message before passing it on, so a message that DefFrameProcA sends to the frame in
// turn lands later in the log than the one that caused it.
LRESULT MenuFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Logged{hwnd, msg, wParam, lParam});
  return DefFrameProcA(hwnd, gMenuClient, msg, wParam, lParam);
}

// Builds a frame whose bar holds File and Windows, with an MDI client that uses the Windows popup
// as its child list.
class MenuMdiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("MenuFrame", 0, 0, &MenuFrameProc);
    RegisterTestClass("MenuChild", 0, 0, &LoggingMdiChildProc);
    bar_ = CreateMenu();
    window_ = CreatePopupMenu();
    AppendMenuA(window_, MF_STRING, 3001, "&Cascade");
    AppendMenuA(bar_, MF_POPUP, CreatePopupMenu(), "&File");
    AppendMenuA(bar_, MF_POPUP, window_, "&Windows");
    frame_ = CreateWindowExA(0, "MenuFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500, 0, bar_, 0, 0);
    MessageBlock<CLIENTCREATESTRUCT> ccs;
    ccs->hWindowMenu = window_;
    // Child entries in the Window menu take their command ids from here upwards: the first child
    // gets 1600, the second 1601. The range must stay clear of the frame's own commands such as
    // 3001.
    ccs->idFirstChild = 1600;
    RECT c;
    GetClientRect(frame_, &c);
    client_ = CreateWindowExA(0, kMdiClientClass, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, c.right,
                              c.bottom, frame_, 3244, 0, ccs.addr());
    gMenuClient = client_;
    automation::RunUntilIdle();
  }
  void TearDown() override {
    gMenuClient = 0;
    WindowTest::TearDown();
  }
  HWND Child(const char* title) {
    return CreateMDIWindowA("MenuChild", title, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, client_,
                            0, 0);
  }
  // Renders a menu for comparison: a separator as "-", other items as their raw text with the
  // ampersand kept, and " *" after a checked one. A menu that cannot be read gives an empty list,
  // the same as a menu without items.
  std::vector<std::string> Texts(HMENU menu) {
    std::vector<std::string> out;
    auto items = MenuItems(menu);
    if (!items) return out;
    for (auto& it : *items) out.push_back(it.separator() ? "-" : it.text + (it.checked() ? " *" : ""));
    return out;
  }
  HMENU bar_ = 0, window_ = 0;
  HWND frame_ = 0, client_ = 0;
};

TEST_F(MenuMdiTest, WindowMenuListsTheChildrenWithTheActiveOneChecked) {
  EXPECT_EQ(Texts(window_), (std::vector<std::string>{"&Cascade"}));
  HWND a = Child("Arrange");
  HWND b = Child("Score");
  EXPECT_EQ(Texts(window_), (std::vector<std::string>{"&Cascade", "-", "&1 Arrange", "&2 Score *"}));
  EXPECT_EQ(GetMenuItemID(window_, 2), 1600u);
  EXPECT_EQ(GetMenuItemID(window_, 3), 1601u);
  // Choosing an entry activates that child (the frame's default procedure).
  EXPECT_EQ(automation::ChooseMenuItem(frame_, "Windows/1 Arrange"), "");
  EXPECT_EQ(static_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0)), a);
  EXPECT_EQ(Texts(window_), (std::vector<std::string>{"&Cascade", "-", "&1 Arrange *", "&2 Score"}));
  DestroyWindow(a);
  // Arrange was the active child, so destroying it passes activation to Score, which also moves up
  // from entry 2 to entry 1.
  EXPECT_EQ(Texts(window_), (std::vector<std::string>{"&Cascade", "-", "&1 Score *"}));
  DestroyWindow(b);
  // The separator goes away with the last child.
  EXPECT_EQ(Texts(window_), (std::vector<std::string>{"&Cascade"}));
}

TEST_F(MenuMdiTest, MaximisedChildPutsItsSystemMenuAndButtonsIntoTheBar) {
  HWND a = Child("Arrange");
  ASSERT_EQ(GetMenuItemCount(bar_), 2);
  SendMessageA(client_, WM_MDIMAXIMIZE, a, 0);
  ASSERT_TRUE(IsZoomed(a));
  // The two own items plus four: the child's system menu at position 0 moves File and Windows to 1
  // and 2, and the three buttons follow at 3 to 5.
  ASSERT_EQ(GetMenuItemCount(bar_), 6);
  EXPECT_EQ(GetSubMenu(bar_, 0), GetSystemMenu(a, FALSE));
  EXPECT_EQ(GetMenuItemID(bar_, 3), SC_MINIMIZE);
  EXPECT_EQ(GetMenuItemID(bar_, 4), SC_RESTORE);
  EXPECT_EQ(GetMenuItemID(bar_, 5), SC_CLOSE);
  // The buttons sit at the bar's right end, the system box at its left.
  RECT barRect = MenuBarRectScreen(frame_), sysBox, close, file;
  ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 0, &sysBox));
  ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 1, &file));
  ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 5, &close));
  EXPECT_EQ(sysBox.left, barRect.left);
  EXPECT_EQ(file.left, sysBox.right);
  EXPECT_EQ(close.right, barRect.right);
  // The restore button sends the child SC_RESTORE: the bar is plain again.
  RECT restore;
  ASSERT_TRUE(GetMenuItemRect(frame_, bar_, 4, &restore));
  Log().clear();
  automation::Click(POINT{(restore.left + restore.right) / 2, (restore.top + restore.bottom) / 2});
  automation::RunUntilIdle();
  EXPECT_FALSE(IsZoomed(a));
  EXPECT_EQ(CountOf(a, WM_SYSCOMMAND), 1u);
  // The button is a bar item with an SC_ id, yet it reaches the child as WM_SYSCOMMAND and the
  // frame gets no WM_COMMAND for it.
  EXPECT_EQ(CountOf(frame_, WM_COMMAND), 0u);
  EXPECT_EQ(GetMenuItemCount(bar_), 2);
  EXPECT_NE(GetSubMenu(bar_, 0), GetSystemMenu(a, FALSE));
  // Maximised again, Close from the child's system menu in the bar closes the child.
  SendMessageA(client_, WM_MDIMAXIMIZE, a, 0);
  ASSERT_EQ(GetMenuItemCount(bar_), 6);
  EXPECT_EQ(automation::ChooseMenuItemById(frame_, SC_CLOSE, automation::MenuInput::Keyboard), "");
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(GetMenuItemCount(bar_), 2);
  EXPECT_EQ(Texts(window_), (std::vector<std::string>{"&Cascade"}));
}

TEST_F(MenuMdiTest, AltMinusOpensTheChildsSystemMenu) {
  HWND a = Child("Arrange");
  automation::RunUntilIdle();
  ASSERT_EQ(GetFocus(), a);
  Log().clear();
  // Alt is held while minus goes down and is released before the arrow key, so the later keys
  // steer the open menu without Alt.
  automation::KeyDown(VK_MENU);
  automation::KeyPress(VK_OEM_MINUS);
  automation::KeyUp(VK_MENU);
  automation::KeyPress(VK_UP, true);  // from the first item round to the last, "Next"
  automation::KeyPress(VK_RETURN);
  automation::RunUntilIdle();
  HMENU sys = WindowSystemMenu(a);
  std::vector<std::pair<WPARAM, LPARAM>> popups;
  for (auto& l : Log()) {
    if (l.msg == WM_INITMENUPOPUP) {
      EXPECT_EQ(l.hwnd, a);
      popups.emplace_back(l.wParam, l.lParam);
    }
  }
  ASSERT_EQ(popups.size(), 1u);
  // For WM_INITMENUPOPUP wParam is the popup, and the high word of lParam tells a system menu from
  // an ordinary one, here 1.
  EXPECT_EQ(popups[0].first, sys);
  EXPECT_EQ(HIWORD(static_cast<uint32_t>(popups[0].second)), 1u);
  EXPECT_EQ(LastMenuLoopResult().id, SC_NEXTWINDOW);
  EXPECT_TRUE(LastMenuLoopResult().systemCommand);
  EXPECT_EQ(CountOf(a, WM_SYSCOMMAND), 2u) << "SC_KEYMENU, then the chosen command";
  EXPECT_EQ(LastMenuLoopResult().target, a);
  EXPECT_EQ(CountOf(frame_, WM_ENTERMENULOOP), 0u) << "the child's own menu loop";
}

}  // namespace
}  // namespace host
