// What open menus look like on the virtual screen: pixels at the item
// rectangles the loop reports, read from automation::Screenshot().
#include <gtest/gtest.h>

#include "host/automation.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_drawing.h"
#include "host/user/menu_tracking.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
uint32_t Sys(int index) { return Pixel(GetSysColor(index)); }

size_t CountIn(const Surface& s, const RECT& r, uint32_t pixel) {
  size_t n = 0;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) n += (s.Contains(x, y) && s.At(x, y) == pixel) ? 1 : 0;
  }
  return n;
}

// The rightmost column in `r` holding `pixel`, -1 when none.
LONG RightmostIn(const Surface& s, const RECT& r, uint32_t pixel) {
  for (LONG x = r.right - 1; x >= r.left; --x) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      if (s.Contains(x, y) && s.At(x, y) == pixel) return x;
    }
  }
  return -1;
}

class MenuDrawingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("DrawWin");
    bar_ = CreateMenu();
    file_ = CreatePopupMenu();
    edit_ = CreatePopupMenu();
    AppendMenuA(file_, MF_STRING, 101, "&Open...\tCtrl+O");
    AppendMenuA(file_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file_, MF_STRING | MF_CHECKED, 102, "&Autosave");
    AppendMenuA(file_, MF_STRING | MF_GRAYED, 103, "&Print");
    AppendMenuA(file_, MF_STRING, 104, "E&xit");
    AppendMenuA(edit_, MF_STRING, 201, "&Undo");
    AppendMenuA(edit_, MF_POPUP, CreatePopupMenu(), "&Transform");
    AppendMenuA(bar_, MF_POPUP, file_, "&File");
    AppendMenuA(bar_, MF_POPUP, edit_, "&Edit");
    hwnd_ = CreateWindowExA(0, "DrawWin", "Drawn", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 420, 320, 0, bar_, 0, 0);
    automation::RunUntilIdle();
  }
  void TearDown() override {
    SetMenuIdleHook(nullptr);
    WindowTest::TearDown();
  }
  // Opens a bar entry with the keyboard, and at the loop's first idle
  // moment takes the screenshot and the loop's view, then leaves.
  void OpenAndShoot(int rights) {
    SetMenuIdleHook([this] {
      if (!view_.active) {
        view_ = CurrentMenuLoop();
        shot_ = automation::Screenshot();
      }
      InjectKey(VK_ESCAPE, true);
      InjectKey(VK_ESCAPE, false);
    });
    automation::KeyPress(VK_MENU);
    for (int i = 0; i < rights; ++i) automation::KeyPress(VK_RIGHT, true);
    automation::KeyPress(VK_DOWN, true);
    automation::RunUntilIdle();
    ASSERT_TRUE(view_.active);
    ASSERT_EQ(view_.popups.size(), 1u);
  }
  RECT Column(const RECT& item, int from, int width) const {
    return RECT{item.left + from, item.top, item.left + from + width, item.bottom};
  }

  HMENU bar_ = 0, file_ = 0, edit_ = 0;
  HWND hwnd_ = 0;
  MenuLoopView view_;
  Surface shot_;
};

TEST_F(MenuDrawingTest, BarAndPopupShowHighlightGreyChecksAndShortcuts) {
  OpenAndShoot(0);
  const MenuMetrics& m = GetMenuMetrics();
  // The bar: "File" highlighted, "Edit" in the menu colour.
  RECT file, edit;
  ASSERT_TRUE(GetMenuItemRect(hwnd_, bar_, 0, &file));
  ASSERT_TRUE(GetMenuItemRect(hwnd_, bar_, 1, &edit));
  EXPECT_EQ(shot_.At(file.left + 1, file.top + 1), Sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(shot_.At(edit.left + 1, edit.top + 1), Sys(COLOR_MENU));
  EXPECT_GT(CountIn(shot_, file, Sys(COLOR_HIGHLIGHTTEXT)), 0u);
  EXPECT_GT(CountIn(shot_, edit, Sys(COLOR_MENUTEXT)), 0u);
  // The popup hangs below the entry.
  const MenuLevelView& lv = view_.popups[0];
  EXPECT_EQ(lv.rect.left, file.left);
  EXPECT_EQ(lv.rect.top, file.bottom);
  EXPECT_EQ(lv.selected, 0);
  ASSERT_EQ(lv.items.size(), 5u);
  const RECT& open = lv.items[0];
  const RECT& autosave = lv.items[2];
  const RECT& print = lv.items[3];
  const RECT& exit = lv.items[4];
  // The selected item in the highlight colour, its texts in the highlight text colour.
  EXPECT_EQ(shot_.At(open.left + 1, open.top + 1), Sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(shot_.At(exit.left + 1, exit.top + 1), Sys(COLOR_MENU));
  EXPECT_GT(CountIn(shot_, open, Sys(COLOR_HIGHLIGHTTEXT)), 0u);
  // The shortcut is right-aligned at the shortcut column's edge.
  LONG shortcutEdge = open.right - m.arrowWidth;
  LONG rightmost = RightmostIn(shot_, open, Sys(COLOR_HIGHLIGHTTEXT));
  EXPECT_LE(rightmost, shortcutEdge);
  EXPECT_GE(rightmost, shortcutEdge - 3);
  // Greyed text: grey ink, no ordinary ink.
  EXPECT_GT(CountIn(shot_, print, Sys(COLOR_GRAYTEXT)), 0u);
  EXPECT_EQ(CountIn(shot_, print, Sys(COLOR_MENUTEXT)), 0u);
  EXPECT_GT(CountIn(shot_, exit, Sys(COLOR_MENUTEXT)), 0u);
  // The check mark in the check column of the checked item only.
  EXPECT_GT(CountIn(shot_, Column(autosave, 0, m.checkWidth), Sys(COLOR_MENUTEXT)), 0u);
  EXPECT_EQ(CountIn(shot_, Column(exit, 0, m.checkWidth), Sys(COLOR_MENUTEXT)), 0u);
  // The separator is a shadow line with a light line below it.
  const RECT& sep = lv.items[1];
  LONG midY = (sep.top + sep.bottom) / 2 - 1;
  EXPECT_EQ(shot_.At((sep.left + sep.right) / 2, midY), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(shot_.At((sep.left + sep.right) / 2, midY + 1), Sys(COLOR_BTNHIGHLIGHT));
  // The popup window is gone afterwards, and the bar is plain again.
  EXPECT_FALSE(IsWindow(lv.window));
  Surface after = automation::Screenshot();
  EXPECT_EQ(after.At(file.left + 1, file.top + 1), Sys(COLOR_MENU));
}

TEST_F(MenuDrawingTest, SubmenuItemsShowAnArrow) {
  OpenAndShoot(1);
  const MenuMetrics& m = GetMenuMetrics();
  const MenuLevelView& lv = view_.popups[0];
  ASSERT_EQ(lv.items.size(), 2u);
  RECT undoArrow{lv.items[0].right - m.arrowWidth, lv.items[0].top, lv.items[0].right, lv.items[0].bottom};
  RECT transformArrow{lv.items[1].right - m.arrowWidth, lv.items[1].top, lv.items[1].right, lv.items[1].bottom};
  EXPECT_EQ(CountIn(shot_, undoArrow, Sys(COLOR_HIGHLIGHTTEXT)), 0u);
  EXPECT_GT(CountIn(shot_, transformArrow, Sys(COLOR_MENUTEXT)), 5u);
  // Mnemonics are underlined: the lowest inked row under "U" of "&Undo" is
  // a line as wide as the letter, and nothing of "ndo" reaches down there.
  const uint32_t ink = Sys(COLOR_HIGHLIGHTTEXT);
  LONG left = lv.items[0].left + m.checkWidth;
  RECT letter{left, lv.items[0].top, left + MenuTextWidth("U"), lv.items[0].bottom};
  RECT rest{letter.right + 1, letter.top, left + MenuTextWidth("Undo"), letter.bottom};
  LONG lowest = -1;
  for (LONG y = letter.top; y < letter.bottom; ++y) {
    if (CountIn(shot_, RECT{letter.left, y, letter.right, y + 1}, ink) > 0) lowest = y;
  }
  ASSERT_GE(lowest, 0);
  EXPECT_GE(static_cast<LONG>(CountIn(shot_, RECT{letter.left, lowest, letter.right, lowest + 1}, ink)),
            MenuTextWidth("U") - 2);
  EXPECT_EQ(CountIn(shot_, RECT{rest.left, lowest, rest.right, lowest + 1}, ink), 0u);
}

}  // namespace
}  // namespace host
