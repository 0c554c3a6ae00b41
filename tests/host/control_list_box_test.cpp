// List boxes: a no-data owner-drawn list scrolled by keys, columns, string
// lists, selections by mouse and the hit tests.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/user/controls.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Tests list boxes by keys, mouse and messages: owner-drawn lists without data, columns, sorted
// strings and multiple selection. SetUp makes the parent and a hook that plays its part, answering
// measure requests with 16 pixels and recording the items drawn and the keys offered to it.
// MakeList creates control 9, whose notifications Notes counts in the shared log. TakeDrawn
// empties the record as it reads it, so a test calls it before an action to see just what that
// action draws. The hook uses the fixture's members and is removed before the windows are torn
// down.
class ListBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("ListParent");
    parent_ = MakeTopLevel("ListParent", "Parent", RECT{50, 50, 550, 450});
    Hook() = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
      if (h != parent_) return false;
      if (m == WM_MEASUREITEM) {
        auto mis = FromLParam<MEASUREITEMSTRUCT>(l);
        // The control reads the height back from this structure, so rows of the fixed owner-drawn
        // lists are 16 pixels high.
        if (mis) mis->itemHeight = 16;
        *r = TRUE;
        return true;
      }
      if (m == WM_DRAWITEM) {
        auto d = FromLParam<DRAWITEMSTRUCT>(l);
        if (d) drawn_.push_back(*d);
        *r = TRUE;
        return true;
      }
      if (m == WM_VKEYTOITEM) {
        // Recorded before the decision below, so keys left to the default are seen too. The low
        // word holds the virtual key.
        keysAsked_.push_back(LOWORD(w));
        if (!answerKeys_) return false;  // left to the default
        *r = swallowKeys_ ? -2 : -1;
        return true;
      }
      return false;
    };
    automation::RunUntilIdle();
  }
  void TearDown() override {
    // The hook holds a pointer to the fixture, so it goes first, ahead of the messages the
    // teardown may cause.
    Hook() = nullptr;
    WindowTest::TearDown();
  }

  HWND MakeList(DWORD style, RECT r) {
    HWND h = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent_, 9, 0, 0);
    automation::RunUntilIdle();
    return h;
  }

  size_t Notes(WORD code) const {
    size_t n = 0;
    for (auto& l : Log()) {
      if (l.hwnd == parent_ && l.msg == WM_COMMAND && LOWORD(l.wParam) == 9 && HIWORD(l.wParam) == code) ++n;
    }
    return n;
  }

  // The item numbers drawn since the last call, in order.
  std::vector<UINT> TakeDrawn() {
    std::vector<UINT> ids;
    for (auto& d : drawn_) ids.push_back(d.itemID);
    drawn_.clear();
    return ids;
  }

  static LRESULT Add(HWND lb, const std::string& text) {
    SpaceString s(text);
    return SendMessageA(lb, LB_ADDSTRING, 0, s.lparam());
  }

  static std::string TextOf(HWND lb, int i) {
    // Asks for the length first to size the buffer, with one more byte for the terminating zero. A
    // negative length means there is no such text, and a marker is returned in its place.
    LRESULT len = SendMessageA(lb, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (len < 0) return "<err>";
    SpaceString buf = SpaceString::Buffer(static_cast<uint32_t>(len) + 1);
    SendMessageA(lb, LB_GETTEXT, static_cast<WPARAM>(i), buf.lparam());
    return buf.data();
  }

  static RECT ItemRect(HWND lb, int i) {
    // The list writes the rectangle through the LPARAM, so it has to lie in a block that a message
    // can refer to.
    MessageBlock<RECT> r;
    SendMessageA(lb, LB_GETITEMRECT, static_cast<WPARAM>(i), r.lparam());
    return *r;
  }

  HWND parent_ = 0;
  std::vector<DRAWITEMSTRUCT> drawn_;
  std::vector<UINT> keysAsked_;
  bool swallowKeys_ = false;
  bool answerKeys_ = false;
};

// Both ends are included: 3 to 5 gives 3, 4, 5. It is empty when from is above to.
std::vector<UINT> Range(UINT from, UINT to) {
  std::vector<UINT> v;
  for (UINT i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST_F(ListBoxTest, NoDataOwnerDrawnListOfAThousandScrollsByKey) {
  HWND lb = MakeList(WS_BORDER | WS_VSCROLL | LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                         LBS_WANTKEYBOARDINPUT,
                     RECT{10, 10, 210, 180});
  ASSERT_NE(lb, 0u);
  answerKeys_ = true;
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 16);
  // With LBS_NODATA the list knows nothing but the number of its items, so the count is set
  // directly and adding or reading strings fails.
  EXPECT_EQ(SendMessageA(lb, LB_SETCOUNT, 1000, 0), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 1000);
  EXPECT_EQ(Add(lb, "no strings here"), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXTLEN, 0, 0), LB_ERR);
  SendMessageA(lb, LB_SETCURSEL, 0, 0);
  SetFocus(lb);
  automation::RunUntilIdle();
  RECT c;
  GetClientRect(lb, &c);
  // Whole rows only. A client height of 168, for example, would give 10 and leave 8 pixels for a
  // part of the next row.
  const UINT rows = static_cast<UINT>(c.bottom / 16);
  ASSERT_GE(rows, 5u);
  std::vector<UINT> first = TakeDrawn();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), 0u);
  EXPECT_LE(first.back(), rows);  // the part-visible row below the last whole one at most
  for (auto& d : drawn_) EXPECT_EQ(d.itemData, 0u);

  struct Step {
    UINT vk;
    int sel;
    int top;
  };
  const int r = static_cast<int>(rows);
  // With 10 rows: Page Down goes to 9 and then to 18 with 9 on top. End selects 999 with 990 on
  // top, Page Up goes to 990 without scrolling, and Up to 989 takes the top along. Home returns to
  // 0.
  const Step steps[] = {
      {VK_NEXT, r - 1, 0},             // to the last whole row
      {VK_NEXT, 2 * (r - 1), r - 1},   // a page further, scrolled
      {VK_END, 999, 1000 - r},
      {VK_PRIOR, 999 - (r - 1), 1000 - r},
      {VK_UP, 999 - r, 999 - r},
      {VK_HOME, 0, 0},
  };
  size_t notes = Notes(LBN_SELCHANGE);
  for (const Step& s : steps) {
    TakeDrawn();
    automation::KeyPress(s.vk, true);
    automation::RunUntilIdle();
    EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), s.sel) << s.vk;
    EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), s.top) << s.vk;
    // A key press gives exactly one LBN_SELCHANGE, however far the selection jumps.
    EXPECT_EQ(Notes(LBN_SELCHANGE), ++notes) << s.vk;
    std::vector<UINT> ids = TakeDrawn();
    ASSERT_FALSE(ids.empty()) << s.vk;
    // Every drawn item is on screen; a scroll redraws the whole page.
    for (UINT id : ids) {
      EXPECT_GE(id, static_cast<UINT>(s.top)) << s.vk;
      // The bound is one above the last whole row, because the part-visible row is drawn as well.
      EXPECT_LE(id, static_cast<UINT>(s.top) + rows) << s.vk;
    }
  }
  // After End the page shows exactly the last items.
  automation::KeyPress(VK_END, true);
  automation::RunUntilIdle();
  TakeDrawn();
  // Forces a complete repaint after the record has been emptied, so the items come out in order.
  // With 10 rows they are 990 to 999; no part row follows, as the list ends there.
  InvalidateRect(lb, nullptr, TRUE);
  automation::RunUntilIdle();
  EXPECT_EQ(TakeDrawn(), Range(1000 - rows, 999));
  for (auto& d : drawn_) EXPECT_EQ(d.CtlType, ODT_LISTBOX);
  // The selected item is drawn selected and focused.
  InvalidateRect(lb, nullptr, TRUE);
  automation::RunUntilIdle();
  ASSERT_FALSE(drawn_.empty());
  EXPECT_EQ(drawn_.back().itemID, 999u);
  EXPECT_EQ(drawn_.back().itemState, ODS_SELECTED | ODS_FOCUS);
  // The selected item fills the last whole row across the client width: with 10 rows, from y = 144
  // to 160.
  EXPECT_EQ(drawn_.back().rcItem, (RECT{0, 16 * (r - 1), c.right, 16 * r}));

  // The parent saw every key first; answering -2 keeps it from the list.
  EXPECT_GE(keysAsked_.size(), 7u);
  swallowKeys_ = true;
  automation::KeyPress(VK_HOME, true);
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 999);

  // The vertical bar follows the list.
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 999);
  EXPECT_EQ(si.nPage, rows);
  // The bar counts items: its maximum is the last index, its page the whole rows, and its position
  // the top item.
  EXPECT_EQ(si.nPos, 1000 - r);
}

TEST_F(ListBoxTest, MultiColumnItemRectanglesAndHitTests) {
  HWND lb = MakeList(LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT, RECT{10, 10, 170, 10 + 3 * 20});
  const int h = static_cast<int>(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(h, 0);
  SendMessageA(lb, LB_SETITEMHEIGHT, 0, 20);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 20);
  // A refused height changes nothing; the rectangles below still go by 20.
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMHEIGHT, 0, 300), LB_ERR);
  SendMessageA(lb, LB_SETCOLUMNWIDTH, 50, 0);
  for (int i = 0; i < 10; ++i) Add(lb, "item " + std::to_string(i));
  RECT c;
  GetClientRect(lb, &c);
  const int rows = c.bottom / 20;
  ASSERT_EQ(rows, 3);
  struct Case {
    int item;
    RECT rect;
  };
  // Items fill a column from top to bottom before the next begins. With 3 rows, item 7 is in
  // column 7 / 3 = 2 and row 7 % 3 = 1, so its rectangle starts at x = 100, y = 20.
  for (Case k : {Case{0, {0, 0, 50, 20}}, Case{2, {0, 40, 50, 60}}, Case{3, {50, 0, 100, 20}},
                 Case{7, {100, 20, 150, 40}}, Case{9, {150, 0, 200, 20}}}) {
    EXPECT_EQ(ItemRect(lb, k.item), k.rect) << k.item;
    POINT inside{k.rect.left + 5, k.rect.top + 5};
    LRESULT hit = SendMessageA(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(inside.x, inside.y));
    // The client is 160 pixels wide, so item 9, whose column reaches to 200, has a rectangle but
    // is left out of the hit tests.
    if (k.rect.right <= c.right) {
      EXPECT_EQ(LOWORD(static_cast<uint32_t>(hit)), k.item);
      // A high word of 0 means that the point lies on an item.
      EXPECT_EQ(HIWORD(static_cast<uint32_t>(hit)), 0);
      EXPECT_EQ(LBItemFromPt(lb, automation::ClientToScreenPoint(lb, inside), FALSE), k.item);
    }
  }
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMRECT, 10, MessageBlock<RECT>().lparam()), LB_ERR);
  // Scrolling goes by whole columns; LBItemFromPt answers -1 outside.
  SendMessageA(lb, LB_SETTOPINDEX, 4, 0);
  // Item 4 is in the second column, whose first item is 3, so 3 becomes the top.
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 3);
  EXPECT_EQ(ItemRect(lb, 3), (RECT{0, 0, 50, 20}));
  EXPECT_EQ(LBItemFromPt(lb, automation::ClientToScreenPoint(lb, POINT{5, 100}), FALSE), -1);
  // Column 1 is now at the left edge: y = 25 is in its second row, item 3 + 1 = 4. The point at y
  // = 100 above was below the 60-pixel box.
  EXPECT_EQ(LBItemFromPt(lb, automation::ClientToScreenPoint(lb, POINT{5, 25}), FALSE), 4);
}

TEST_F(ListBoxTest, StringListsSortFindAndKeepItemData) {
  HWND lb = MakeList(LBS_SORT | LBS_HASSTRINGS, RECT{10, 10, 200, 200});
  // In a sorted list the answer is the place the string was given: "Apple" goes ahead of "pear",
  // and "banana" in between at 1.
  EXPECT_EQ(Add(lb, "pear"), 0);
  EXPECT_EQ(Add(lb, "Apple"), 0);
  EXPECT_EQ(Add(lb, "banana"), 1);
  EXPECT_EQ(Add(lb, "cherry"), 2);
  EXPECT_EQ(TextOf(lb, 0), "Apple");
  EXPECT_EQ(TextOf(lb, 3), "pear");
  SpaceString pre("B"), exact("CHERRY"), none("kiwi"), partial("che");
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), pre.lparam()), 1);
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), exact.lparam()), 2);
  // An exact search compares the whole text, so the beginning "che" does not find "cherry".
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), partial.lparam()), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), none.lparam()), LB_ERR);
  // The search starts after the given item and wraps.
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, 1, pre.lparam()), 1);
  EXPECT_EQ(SendMessageA(lb, LB_SETITEMDATA, 2, 0x1234), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), 0x1234);
  SpaceString inserted("zz");
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 1, inserted.lparam()), 1);  // insertion does not sort
  // "cherry" moved from 2 to 3 when "zz" went in ahead of it, and its data moved along.
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 3, 0), 0x1234);
  EXPECT_EQ(SendMessageA(lb, LB_INSERTSTRING, 9, inserted.lparam()), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 3, 0), 3);
  // The answer is the number of items left: five with "zz", four without.
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 1, 0), 4);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);  // the selection moved with its item
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), LB_ERR);  // single selection
  // As well as failing, an index past the end takes the selection away.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 99, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessageA(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, 0, SpaceString::Buffer(8).lparam()), LB_ERR);
}

TEST_F(ListBoxTest, MouseSelectsAndNotifies) {
  HWND single = MakeList(LBS_NOTIFY, RECT{10, 10, 150, 200});
  for (int i = 0; i < 6; ++i) Add(single, "row " + std::to_string(i));
  RECT r2 = ItemRect(single, 2);
  automation::ClickClient(single, POINT{5, r2.top + 2});
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Notes(LBN_SELCHANGE), 1u);
  EXPECT_EQ(GetFocus(), single);
  EXPECT_EQ(Notes(LBN_SETFOCUS), 1u);
  // Dragging moves the selection; a double click notifies.
  RECT r4 = ItemRect(single, 4);
  // The drag starts where the last click was; without the pause its press could count as the
  // second half of a double click.
  automation::RunFor(1'000'000);
  automation::Drag(automation::ClientToScreenPoint(single, POINT{5, r2.top + 2}),
                   automation::ClientToScreenPoint(single, POINT{5, r4.top + 2}), 2);
  automation::RunFor(1'000'000);
  EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), 4);
  automation::DoubleClick(automation::ClientToScreenPoint(single, POINT{5, r4.top + 2}));
  automation::RunFor(10'000);
  EXPECT_EQ(Notes(LBN_DBLCLK), 1u);

  // Extended selection: click, shift+click, ctrl+click.
  HWND ext = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, 200, 10, 140, 200, parent_,
                             10, 0, 0);
  for (int i = 0; i < 6; ++i) Add(ext, "row " + std::to_string(i));
  // A held key of 0 means none. The pause keeps successive clicks from pairing up, and the
  // modifier is down for just this one click.
  auto clickRow = [&](int i, UINT held) {
    RECT r = ItemRect(ext, i);
    automation::RunFor(1'000'000);
    if (held) automation::KeyDown(held);
    automation::ClickClient(ext, POINT{5, r.top + 2});
    if (held) automation::KeyUp(held);
    automation::RunUntilIdle();
  };
  // The plain click selects 1, Shift extends from there to 3, and Ctrl adds 5 without dropping the
  // others: four items.
  clickRow(1, 0);
  clickRow(3, VK_SHIFT);
  clickRow(5, VK_CONTROL);
  EXPECT_EQ(SendMessageA(ext, LB_GETSELCOUNT, 0, 0), 4);
  MessageBlock<std::array<int32_t, 8>> items;
  // wParam is the room in the array, 8 entries; the answer says how many were filled in.
  EXPECT_EQ(SendMessageA(ext, LB_GETSELITEMS, 8, items.lparam()), 4);
  EXPECT_EQ(std::vector<int32_t>(items->begin(), items->begin() + 4), (std::vector<int32_t>{1, 2, 3, 5}));
  clickRow(2, 0);
  EXPECT_EQ(SendMessageA(ext, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(ext, LB_GETSEL, 2, 0), 1);
  // LB_SETCURSEL is meant for single selection and fails on this list.
  EXPECT_EQ(SendMessageA(ext, LB_SETCURSEL, 1, 0), LB_ERR);
  // Adds 3 and 4 to the selected 2, which makes three.
  SendMessageA(ext, LB_SELITEMRANGE, TRUE, MAKELPARAM(3, 4));
  EXPECT_EQ(SendMessageA(ext, LB_GETSELCOUNT, 0, 0), 3);
}

TEST_F(ListBoxTest, KeyboardInputGoesThroughTheParent) {
  // A parent that leaves WM_VKEYTOITEM to the default gets the list's own handling.
  HWND lb = MakeList(LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, RECT{10, 10, 150, 200});
  for (const char* t : {"alpha", "beta", "gamma", "delta"}) Add(lb, t);
  SendMessageA(lb, LB_SETCURSEL, 0, 0);
  SetFocus(lb);
  automation::KeyPress(VK_DOWN, true);
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(keysAsked_, (std::vector<UINT>{VK_DOWN}));
  // A typed letter finds the next item starting with it.
  automation::TypeText("d");
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  // An owner-drawn list without strings asks WM_CHARTOITEM; the answer is the item.
  HWND od = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT, 200,
                            10, 100, 100, parent_, 11, 0, 0);
  // The list holds no strings, so the LPARAM becomes the item's data: item 2 gets 102.
  for (int i = 0; i < 5; ++i) SendMessageA(od, LB_ADDSTRING, 0, 100 + i);
  EXPECT_EQ(SendMessageA(od, LB_GETITEMDATA, 2, 0), 102);
  // Keeps a copy of the fixture's hook, so that the new one can pass on all it does not answer
  // itself, drawing included.
  auto inner = Hook();
  Hook() = [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    if (h == parent_ && m == WM_CHARTOITEM && LOWORD(w) == 'x') {
      *r = 3;
      return true;
    }
    return inner(h, m, w, l, r);
  };
  SetFocus(od);
  automation::TypeText("x");
  automation::RunUntilIdle();
  EXPECT_EQ(SendMessageA(od, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(CountOf(parent_, WM_CHARTOITEM), 1u);
}

TEST_F(ListBoxTest, IntegralHeightTrimsTheBox) {
  HWND lb = MakeList(0, RECT{10, 10, 110, 10 + 16 * 3 + 7});
  RECT c;
  GetClientRect(lb, &c);
  int h = static_cast<int>(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0));
  // The box is asked for at 16 * 3 + 7 = 55 pixels and shrinks until whole items fill it; with
  // items of 16 pixels that would be 48.
  EXPECT_EQ(c.bottom % h, 0);
  HWND free = MakeList(LBS_NOINTEGRALHEIGHT, RECT{120, 10, 220, 10 + 16 * 3 + 7});
  GetClientRect(free, &c);
  // With LBS_NOINTEGRALHEIGHT and no border, the client keeps all 55 pixels.
  EXPECT_EQ(c.bottom, 16 * 3 + 7);
}

}  // namespace
}  // namespace host
