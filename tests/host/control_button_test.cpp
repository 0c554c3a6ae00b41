// Buttons and statics: clicks by mouse, key and BM_CLICK, check states,
// radio groups, owner drawing, dialog codes, drawing and static texts.
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/user/controls.h"
#include "host/user/dialog_manager.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// A COLORREF keeps red in its low byte, while image pixels keep blue there, so the outer bytes are
// swapped: RGB(0, 0, 200) is 0xC80000 as a COLORREF and 0x0000C8 as a pixel.
uint32_t Pixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Gives each test a parent window to place controls in and to collect their notifications. Tests
// create controls through Make, act on them by message or simulated input, then read the result
// from the check state, the message log or the window image.
class ButtonTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("ButtonParent");
    parent_ = MakeTopLevel("ButtonParent", "Parent", RECT{50, 50, 450, 350});
    automation::RunUntilIdle();
  }

  // A control, placed after the ones made before (as dialogs order them).
  HWND Make(const char* cls, DWORD style, int id, RECT r, const char* text = "") {
    // The rectangle is given by its edges, but the call wants width and height. For a child window
    // the menu argument carries the control id, which later comes back in WM_COMMAND.
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent_, static_cast<HMENU>(id), 0, 0);
    SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Pending work is finished before the handle is returned, so a test can look at the drawn
    // control or its draw requests straight away.
    automation::RunUntilIdle();
    return h;
  }

  // Counts WM_COMMAND messages the parent got from one control with one code. The count covers
  // what the log holds so far, so repeated checks in a test see running totals, not the clicks
  // since the last check.
  size_t Notes(int id, WORD code) const {
    size_t n = 0;
    for (auto& l : Log()) {
      if (l.hwnd == parent_ && l.msg == WM_COMMAND && LOWORD(l.wParam) == id && HIWORD(l.wParam) == code) ++n;
    }
    return n;
  }

  static LRESULT Check(HWND b) { return SendMessageA(b, BM_GETCHECK, 0, 0); }

  HWND parent_ = 0;
};

TEST_F(ButtonTest, ClickChangesCheckStatesByType) {
  struct Case {
    DWORD type;
    std::vector<LRESULT> states;  // after each of three BM_CLICKs
  };
  // Only the auto types change their own state; a three-state one goes from checked to
  // indeterminate to unchecked. The plain types leave the state to their owner, so it stays
  // unchecked however often they are clicked.
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_3STATE, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
  };
  int id = 100;
  for (const Case& c : cases) {
    HWND b = Make("Button", c.type, id, RECT{10, 10, 150, 30}, "Box");
    for (size_t i = 0; i < c.states.size(); ++i) {
      SendMessageA(b, BM_CLICK, 0, 0);
      EXPECT_EQ(Check(b), c.states[i]) << std::hex << c.type << " click " << i;
    }
    // The parent is told of each click even where the state did not change, as this is how the
    // owner of a plain check box learns to change it.
    EXPECT_EQ(Notes(id, BN_CLICKED), 3u) << std::hex << c.type;
    EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    DestroyWindow(b);
    // A new id for each type keeps the notes of earlier buttons out of the count.
    ++id;
  }
  // BM_SETCHECK: 3-state boxes keep the indeterminate state, others take it as checked.
  HWND plain = Make("Button", BS_CHECKBOX, 200, RECT{10, 40, 150, 60});
  HWND three = Make("Button", BS_3STATE, 201, RECT{10, 70, 150, 90});
  SendMessageA(plain, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessageA(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(Check(plain), BST_CHECKED);
  EXPECT_EQ(Check(three), BST_INDETERMINATE);
  // Setting the state by message is not a click, so the parent hears nothing.
  EXPECT_EQ(Notes(200, BN_CLICKED) + Notes(201, BN_CLICKED), 0u);
  // A disabled button ignores BM_CLICK.
  EnableWindow(plain, FALSE);
  SendMessageA(plain, BM_CLICK, 0, 0);
  EXPECT_EQ(Notes(200, BN_CLICKED), 0u);
}

TEST_F(ButtonTest, AutoRadioButtonsUncheckTheRestOfTheirGroup) {
  // Group one: 1-3; a check box ends nothing, a WS_GROUP starts group two: 5-6.
  std::vector<HWND> r;
  r.push_back(Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 1, RECT{10, 10, 100, 25}, "a"));
  r.push_back(Make("Button", BS_AUTORADIOBUTTON, 2, RECT{10, 30, 100, 45}, "b"));
  r.push_back(Make("Button", BS_AUTORADIOBUTTON, 3, RECT{10, 50, 100, 65}, "c"));
  // The box is kept out of r, so r[3] and r[4] are the controls with ids 5 and 6. It is checked
  // below so that a group wrongly clearing it would be noticed.
  HWND box = Make("Button", BS_AUTOCHECKBOX, 4, RECT{10, 70, 100, 85}, "x");
  r.push_back(Make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 5, RECT{10, 90, 100, 105}, "d"));
  r.push_back(Make("Button", BS_AUTORADIOBUTTON, 6, RECT{10, 110, 100, 125}, "e"));
  SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
  auto states = [&] {
    std::vector<LRESULT> s;
    for (HWND h : r) s.push_back(Check(h));
    return s;
  };
  automation::ClickClient(r[1], POINT{5, 7});
  automation::RunFor(1'000'000);
  EXPECT_EQ(states(), (std::vector<LRESULT>{0, 1, 0, 0, 0}));
  automation::ClickClient(r[4], POINT{5, 7});
  automation::RunFor(1'000'000);
  EXPECT_EQ(states(), (std::vector<LRESULT>{0, 1, 0, 0, 1}));
  // Checking id 3 clears id 2 in the same group, while id 6 keeps its check because WS_GROUP on id
  // 5 starts another group.
  SendMessageA(r[2], BM_CLICK, 0, 0);
  EXPECT_EQ(states(), (std::vector<LRESULT>{0, 0, 1, 0, 1}));
  EXPECT_EQ(Check(box), BST_CHECKED);  // not a radio button: untouched
  EXPECT_EQ(Notes(2, BN_CLICKED), 1u);
  EXPECT_EQ(Notes(3, BN_CLICKED), 1u);
  // The checked radio button is the group's tab stop.
  EXPECT_TRUE(GetWindowLongA(r[2], GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongA(r[1], GWL_STYLE) & WS_TABSTOP);
  // Arriving by keyboard focus checks a radio button.
  SetFocus(r[0]);
  EXPECT_EQ(states(), (std::vector<LRESULT>{1, 0, 0, 0, 1}));
  // Focus alone counts as a click here, so the parent gets the same note as for the mouse.
  EXPECT_EQ(Notes(1, BN_CLICKED), 1u);
}

TEST_F(ButtonTest, MouseAndSpaceBarPressAndRelease) {
  HWND b = Make("Button", BS_PUSHBUTTON, 10, RECT{20, 20, 120, 50}, "Push");
  POINT inside = automation::ClientToScreenPoint(b, POINT{50, 15});
  // The button is 100 wide, so x = 300 is well outside it.
  POINT away = automation::ClientToScreenPoint(b, POINT{300, 15});
  automation::MouseDown(automation::Button::Left, inside);
  automation::RunUntilIdle();
  // The capture is what keeps mouse messages coming to the button once the pointer leaves it; the
  // drag below depends on it.
  EXPECT_EQ(GetCapture(), b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Dragged out it pops up; released outside it does not click.
  automation::MouseMove(away);
  automation::RunUntilIdle();
  EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  automation::MouseUp(automation::Button::Left, away);
  automation::RunUntilIdle();
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(Notes(10, BN_CLICKED), 0u);
  // Pressed and released inside: one click.
  automation::RunFor(1'000'000);
  automation::Click(inside);
  automation::RunUntilIdle();
  EXPECT_EQ(Notes(10, BN_CLICKED), 1u);
  // The space bar clicks on release.
  automation::KeyDown(VK_SPACE);
  automation::RunUntilIdle();
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(Notes(10, BN_CLICKED), 1u);
  automation::KeyUp(VK_SPACE);
  automation::RunUntilIdle();
  // The total of 2 is one mouse click and one key click. The key needs no SetFocus, since the
  // mouse press already gave the button the focus.
  EXPECT_EQ(Notes(10, BN_CLICKED), 2u);
  EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_FOCUS);
}

TEST_F(ButtonTest, DialogCodesAndStyleChanges) {
  struct Case {
    DWORD style;
    LRESULT code;
  };
  // The answer tells the dialog code how to treat the control: which push button is the default,
  // which buttons are radio buttons. A group box answers like a static because it takes no input.
  for (Case c : {Case{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}, Case{BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                 Case{BS_CHECKBOX, DLGC_BUTTON}, Case{BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
                 Case{BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON}, Case{BS_GROUPBOX, DLGC_STATIC}}) {
    HWND b = Make("Button", c.style, 20, RECT{0, 0, 50, 20});
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    DestroyWindow(b);
  }
  HWND b = Make("Button", BS_PUSHBUTTON | WS_TABSTOP, 21, RECT{0, 0, 50, 20});
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // BM_SETSTYLE swaps the button type but leaves window styles alone, so WS_TABSTOP must survive
  // the change. The dialog code follows the new type at once.
  EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & (BS_TYPEMASK | WS_TABSTOP), static_cast<LONG>(BS_DEFPUSHBUTTON | WS_TABSTOP));
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // The class is found by the dialog atom as well.
  HWND byAtom = CreateWindowExA(0, reinterpret_cast<const char*>(uintptr_t{0x80}), "A", WS_CHILD, 0, 0, 10, 10,
                                parent_, 22, 0, 0);
  ASSERT_NE(byAtom, 0u);
  EXPECT_EQ(WindowClassName(byAtom), "Button");
  // 0x85 is the last of the predefined control atoms, so 0x86 has no name.
  EXPECT_STREQ(ControlClassNameForAtom(0x85), "ComboBox");
  EXPECT_EQ(ControlClassNameForAtom(0x86), nullptr);
}

TEST_F(ButtonTest, OwnerDrawButtonsAskTheParentToDraw) {
  std::vector<DRAWITEMSTRUCT> draws;
  // Answers only the parent's WM_DRAWITEM and lets other messages take their usual course. The
  // structure is copied, so it can be examined after the message has returned.
  Hook() = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT* r) {
    if (h != parent_ || m != WM_DRAWITEM) return false;
    auto d = FromLParam<DRAWITEMSTRUCT>(l);
    if (d) draws.push_back(*d);
    *r = TRUE;
    return true;
  };
  HWND b = Make("Button", BS_OWNERDRAW, 30, RECT{10, 10, 90, 40});
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().CtlType, ODT_BUTTON);
  EXPECT_EQ(draws.back().CtlID, 30u);
  EXPECT_EQ(draws.back().hwndItem, b);
  EXPECT_EQ(draws.back().itemAction, ODA_DRAWENTIRE);
  // The rectangle is in the button's own client coordinates: 10 to 90 by 10 to 40 in the parent
  // becomes 80 by 30 from zero.
  EXPECT_EQ(draws.back().rcItem, (RECT{0, 0, 80, 30}));
  EXPECT_EQ(draws.back().itemState, 0u);
  draws.clear();
  // Pressing by message asks for one draw, with the action saying what changed and the state what
  // now holds. The button stays pressed, so the focus draw below carries both state bits.
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].itemAction, ODA_SELECT);
  EXPECT_EQ(draws[0].itemState, ODS_SELECTED);
  SetFocus(b);
  EXPECT_EQ(draws.back().itemAction, ODA_FOCUS);
  EXPECT_EQ(draws.back().itemState, ODS_SELECTED | ODS_FOCUS);
  // The hook writes to the local vector, so it has to go before the vector does; a later draw
  // request would otherwise reach a dead object.
  Hook() = nullptr;
}

TEST_F(ButtonTest, CheckBoxDrawsItsMarkOnlyWhenChecked) {
  HWND b = Make("Button", BS_AUTOCHECKBOX, 40, RECT{10, 10, 110, 30}, "");
  auto darkInBox = [&] {
    Surface img = automation::WindowImage(b);
    // The box is 13 pixels high and centred: in a control 20 high it starts at (20 - 13) / 2 = 3.
    // The loops scan rows 6 to 12 and columns 3 to 9, which keeps them clear of its border.
    int top = (20 - 13) / 2, n = 0;
    for (int y = top + 3; y < top + 10; ++y) {
      for (int x = 3; x < 10; ++x) n += img.At(x, y) == Pixel(GetSysColor(COLOR_WINDOWTEXT));
    }
    return n;
  };
  EXPECT_EQ(darkInBox(), 0);
  SendMessageA(b, BM_CLICK, 0, 0);
  automation::RunUntilIdle();
  // Asks only for more than a few dark pixels, so the exact shape of the mark may change.
  EXPECT_GT(darkInBox(), 5);
  // The box's inside is the window colour; the rest of the control the face.
  Surface img = automation::WindowImage(b);
  EXPECT_EQ(img.At(2, 10), Pixel(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(img.At(60, 10), Pixel(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(ButtonTest, LeftTextPutsTheBoxOnTheRight) {
  auto boxColumn = [&](HWND b) {
    // The box's window-coloured inside, searched along the middle row.
    Surface img = automation::WindowImage(b);
    for (int x = 0; x < img.width; ++x) {
      if (img.At(x, img.height / 2) == Pixel(GetSysColor(COLOR_WINDOW))) return x;
    }
    return -1;
  };
  HWND normal = Make("Button", BS_AUTOCHECKBOX, 41, RECT{10, 10, 110, 30}, "Text");
  HWND left = Make("Button", BS_AUTOCHECKBOX | BS_LEFTTEXT, 42, RECT{10, 40, 110, 60}, "Text");
  // Both controls are 100 wide and the box takes 13, so it starts before column 13 normally and at
  // 87 or later with BS_LEFTTEXT. A result of -1 means no box was found.
  int a = boxColumn(normal), b = boxColumn(left);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_LT(a, 13);
  EXPECT_GE(b, 100 - 13);
}

class StaticTest : public ButtonTest {};

TEST_F(StaticTest, ParentColoursTheStatic) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  Hook() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (h != parent_ || m != WM_CTLCOLORSTATIC) return false;
    *r = static_cast<LRESULT>(brush);
    return true;
  };
  HWND s = Make("Static", SS_LEFT, 80, RECT{10, 10, 110, 30}, "x");
  Surface img = automation::WindowImage(s);
  // The point lies well to the right of the short text, so it shows the brush alone: 200 is 0xC8
  // in the blue byte.
  EXPECT_EQ(img.At(90, 15), 0x0000C8u);
  // The order matters: the hook hands out the brush, so it is removed first, then the static, and
  // the brush is deleted when nothing can draw with it.
  Hook() = nullptr;
  DestroyWindow(s);
  DeleteObject(brush);
}

TEST_F(StaticTest, AlignmentPlacesTheText) {
  struct Case {
    DWORD style;
    int expectLeft;  // -1: centred, -2: right
  };
  // Measures the text in a memory DC with the system font, the font the statics are expected to
  // draw with here. A stock font need not be deselected before the DC is deleted.
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE ext{};
  GetTextExtentPoint32(dc, "Hi", 2, &ext);
  DeleteDC(dc);
  for (Case c : {Case{SS_LEFT, 0}, Case{SS_CENTER, -1}, Case{SS_RIGHT, -2}}) {
    HWND s = Make("Static", c.style, 50, RECT{10, 10, 210, 40}, "Hi");
    Surface img = automation::WindowImage(s);
    // Starts with an impossible range, so if no text pixel is found maxX stays -1 and the check
    // after the loops fails.
    int minX = img.width, maxX = -1;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        if (img.At(x, y) == Pixel(GetSysColor(COLOR_WINDOWTEXT))) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
        }
      }
    }
    ASSERT_GE(maxX, 0) << c.style;
    // The static is 200 wide. If the text were 20 wide, it would start at 0, at 90 when centred
    // and at 180 when right-aligned.
    int start = c.expectLeft >= 0 ? c.expectLeft : c.expectLeft == -1 ? (200 - ext.cx) / 2 : 200 - ext.cx;
    EXPECT_GE(minX, start) << c.style;
    EXPECT_LE(maxX, start + ext.cx) << c.style;
    // Allows up to three blank columns before the first dark pixel, because a glyph may not begin
    // at the very edge of its cell.
    EXPECT_LT(minX, start + 4) << c.style;
    DestroyWindow(s);
  }
}

TEST_F(StaticTest, NotifyStylesClicksAndFrames) {
  HWND quiet = Make("Static", SS_LEFT, 60, RECT{10, 10, 110, 30}, "quiet");
  HWND loud = Make("Static", SS_LEFT | SS_NOTIFY, 61, RECT{10, 40, 110, 60}, "loud");
  EXPECT_EQ(SendMessageA(quiet, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  automation::ClickClient(quiet, POINT{5, 5});
  automation::RunFor(1'000'000);
  automation::ClickClient(loud, POINT{5, 5});
  automation::RunUntilIdle();
  EXPECT_EQ(Notes(60, STN_CLICKED), 0u);
  EXPECT_EQ(Notes(61, STN_CLICKED), 1u);
  // A click through a plain static reaches the parent.
  EXPECT_GE(CountOf(parent_, WM_LBUTTONDOWN), 1u);

  struct Frame {
    DWORD style;
    int color;
    bool filled;
  };
  for (Frame f : {Frame{SS_BLACKFRAME, COLOR_WINDOWFRAME, false}, Frame{SS_GRAYRECT, COLOR_BTNSHADOW, true},
                  Frame{SS_BLACKRECT, COLOR_WINDOWFRAME, true}}) {
    HWND s = Make("Static", f.style, 62, RECT{200, 10, 240, 40});
    Surface img = automation::WindowImage(s);
    // The static is 40 by 30, so (39, 29) is its last pixel. Both corners have the colour in
    // either kind; only the centre at (20, 15) tells a frame from a filled rectangle.
    EXPECT_EQ(img.At(0, 0), Pixel(GetSysColor(f.color))) << f.style;
    EXPECT_EQ(img.At(39, 29), Pixel(GetSysColor(f.color))) << f.style;
    EXPECT_EQ(img.At(20, 15) == Pixel(GetSysColor(f.color)), f.filled) << f.style;
    DestroyWindow(s);
  }
}

TEST_F(StaticTest, IconStaticsTakeAndAnswerTheirIcon) {
  HWND s = Make("Static", SS_ICON, 70, RECT{10, 10, 100, 100});
  EXPECT_EQ(SendMessageA(s, STM_GETICON, 0, 0), 0);
  HICON icon = LoadIcon(0, IDI_APPLICATION);
  ASSERT_NE(icon, 0u);
  // Setting an icon returns the one before it, which is 0 the first time.
  EXPECT_EQ(SendMessageA(s, STM_SETICON, icon, 0), 0);
  EXPECT_EQ(static_cast<HICON>(SendMessageA(s, STM_GETICON, 0, 0)), icon);
  RECT r;
  GetClientRect(s, &r);
  // The control was made 90 by 90 and has taken on the system icon size after receiving its icon.
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYICON));
  // Setting 0 returns the old icon and leaves the control without one, as the next query shows.
  EXPECT_EQ(static_cast<HICON>(SendMessageA(s, STM_SETIMAGE, IMAGE_ICON, 0)), icon);
  EXPECT_EQ(SendMessageA(s, STM_GETIMAGE, IMAGE_ICON, 0), 0);
}

}  // namespace
}  // namespace host
