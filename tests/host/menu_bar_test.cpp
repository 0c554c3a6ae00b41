// Menu bars in the non-client area, system menus and the menus' lifetime.
#include <gtest/gtest.h>

#include "host/user/menu_bar.h"
#include "host/user/menu_drawing.h"
#include "host/user/menu_tracking.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class MenuBarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("BarWin");
  }
  HWND MakeWithBar(HMENU bar, int width = 400) {
    return CreateWindowExA(0, "BarWin", "Bar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, width, 300, 0, bar, 0, 0);
  }
  static HMENU BarOf(int count) {
    HMENU bar = CreateMenu();
    for (int i = 0; i < count; ++i) {
      std::string label = "&Entry " + std::to_string(i + 1);
      AppendMenuA(bar, MF_POPUP, CreatePopupMenu(), label.c_str());
    }
    return bar;
  }
  // The client area's top below the window's top edge.
  static LONG ClientTop(HWND hwnd) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    return o.y - wr.top;
  }
  static LONG NonMenuTop() { return GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION); }
};

TEST_F(MenuBarTest, ItemsSitSideBySideAndWrapToMoreRows) {
  HMENU bar = BarOf(2);
  HWND h = MakeWithBar(bar);
  EXPECT_EQ(ClientTop(h), NonMenuTop() + GetSystemMetrics(SM_CYMENU));
  // Ten more entries do not fit in one row: the bar grows by whole rows
  // once DrawMenuBar is called, and the client area moves down.
  for (int i = 0; i < 10; ++i) AppendMenuA(bar, MF_STRING, 500 + i, "&Something long");
  EXPECT_EQ(ClientTop(h), NonMenuTop() + GetSystemMetrics(SM_CYMENU)) << "nothing moves before DrawMenuBar";
  ASSERT_TRUE(DrawMenuBar(h));
  RECT barRect = MenuBarRectScreen(h);
  LONG rows = (barRect.bottom - barRect.top) / GetSystemMetrics(SM_CYMENU);
  EXPECT_GE(rows, 2);
  EXPECT_EQ(barRect.bottom - barRect.top, rows * GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(ClientTop(h), NonMenuTop() + rows * GetSystemMetrics(SM_CYMENU));
  // Every item lies in the bar; an item starts where the one before ends,
  // or at the left edge of the next row.
  RECT previous{};
  for (UINT i = 0; i < 12; ++i) {
    RECT r;
    ASSERT_TRUE(GetMenuItemRect(h, bar, i, &r)) << i;
    RECT inside;
    EXPECT_TRUE(IntersectRect(&inside, &r, &barRect) && inside == r) << i;
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMENU));
    if (i > 0) {
      bool sameRow = r.top == previous.top;
      EXPECT_TRUE(sameRow ? r.left == previous.right : (r.left == barRect.left && r.top == previous.bottom)) << i;
    } else {
      EXPECT_EQ(r.left, barRect.left);
    }
    previous = r;
  }
  EXPECT_FALSE(GetMenuItemRect(h, bar, 12, &previous));
  // The hit test answers HTMENU over the bar.
  RECT first;
  GetMenuItemRect(h, bar, 0, &first);
  EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(first.left + 2, first.top + 2)), HTMENU);
  EXPECT_EQ(MenuItemFromPoint(h, bar, POINT{first.left + 2, first.top + 2}), 0);
  // Removing the entries again shrinks the bar to one row.
  for (int i = 0; i < 10; ++i) DeleteMenu(bar, 2, MF_BYPOSITION);
  DrawMenuBar(h);
  EXPECT_EQ(ClientTop(h), NonMenuTop() + GetSystemMetrics(SM_CYMENU));
}

TEST_F(MenuBarTest, RightJustifiedItemsEndAtTheRightEdge) {
  HMENU bar = BarOf(2);
  AppendMenuA(bar, MF_STRING | MF_RIGHTJUSTIFY, 900, "&Help");
  AppendMenuA(bar, MF_STRING, 901, "&About");
  HWND h = MakeWithBar(bar);
  RECT barRect = MenuBarRectScreen(h), help, about, second;
  ASSERT_TRUE(GetMenuItemRect(h, bar, 2, &help));
  ASSERT_TRUE(GetMenuItemRect(h, bar, 3, &about));
  ASSERT_TRUE(GetMenuItemRect(h, bar, 1, &second));
  EXPECT_EQ(about.right, barRect.right);
  EXPECT_EQ(help.right, about.left);
  EXPECT_GT(help.left, second.right);
  EXPECT_EQ(help.top, second.top);
}

TEST_F(MenuBarTest, EmptyAndUnknownMenusTakeOneRow) {
  const int width = 300;
  EXPECT_EQ(MenuBarHeight(CreateMenu(), width), GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(MenuBarHeight(0x91FFFFF0u, width), GetSystemMetrics(SM_CYMENU));
  // Entries as wide as their label plus padding on both sides.
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "&File");
  MenuBarLayout l = LayoutMenuBar(bar, width);
  ASSERT_EQ(l.items.size(), 1u);
  EXPECT_EQ(l.items[0].right - l.items[0].left, MenuTextWidth("&File") + 2 * GetMenuMetrics().barItemPadding);
  EXPECT_EQ(MenuTextWidth("&File"), MenuTextWidth("File"));
  EXPECT_GT(MenuTextWidth("File"), 0);
}

TEST_F(MenuBarTest, SystemMenuCopiesAndRevert) {
  HWND h = MakeWithBar(BarOf(1));
  HMENU copy = GetSystemMenu(h, FALSE);
  ASSERT_TRUE(IsMenu(copy));
  EXPECT_TRUE(IsSystemMenu(copy));
  EXPECT_NE(copy, WindowSystemMenu(CreateWindowExA(0, "BarWin", "Other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, 0)));
  EXPECT_EQ(WindowSystemMenu(h), copy);
  EXPECT_EQ(GetMenuItemCount(copy), 7);
  EXPECT_EQ(GetMenuItemID(copy, 6), SC_CLOSE);
  DeleteMenu(copy, SC_SIZE, MF_BYCOMMAND);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(h, FALSE)), 6) << "the same copy, changed";
  EXPECT_EQ(GetSystemMenu(h, TRUE), 0u);
  EXPECT_FALSE(IsMenu(copy));
  HMENU fresh = GetSystemMenu(h, FALSE);
  EXPECT_EQ(GetMenuItemCount(fresh), 7);
  // No WS_SYSMENU, no system menu.
  HWND bare = CreateWindowExA(0, "BarWin", "Bare", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, 0);
  EXPECT_EQ(GetSystemMenu(bare, FALSE), 0u);
  EXPECT_EQ(GetSystemMenu(0x90FFFFF0u, FALSE), 0u);
}

TEST_F(MenuBarTest, DestroyWindowDestroysItsMenusButNotADetachedOne) {
  HMENU bar = BarOf(3);
  HMENU sub = GetSubMenu(bar, 1);
  HWND h = MakeWithBar(bar);
  HMENU sys = GetSystemMenu(h, FALSE);
  DestroyWindow(h);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_FALSE(IsMenu(sys));
  HMENU kept = BarOf(1);
  HWND g = MakeWithBar(kept);
  ASSERT_TRUE(SetMenu(g, 0));
  EXPECT_EQ(ClientTop(g), NonMenuTop());
  DestroyWindow(g);
  EXPECT_TRUE(IsMenu(kept));
  DestroyMenu(kept);
  // A child's id is no menu: destroying the child leaves menus alone.
  HMENU other = BarOf(1);
  HWND parent = MakeWithBar(BarOf(1));
  HWND child = CreateWindowExA(0, "BarWin", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, other, 0, 0);
  DestroyWindow(child);
  EXPECT_TRUE(IsMenu(other));
  DestroyMenu(other);
  EXPECT_FALSE(DrawMenuBar(0x90FFFFF0u));
}

}  // namespace
}  // namespace host
