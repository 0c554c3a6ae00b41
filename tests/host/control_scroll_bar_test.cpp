// Scroll bars: the control's notifications for arrows, track and thumb,
// auto-repeat in virtual time, keys, and the bars of windows with their
// values, visibility, hit tests and clicks.
#include <string>
#include <vector>

#include "host/gdi.h"
#include "host/user/controls.h"
#include "host/user/dialog_manager.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

struct Scroll {
  HWND hwnd;
  UINT msg;
  WORD code;
  int pos;
  LPARAM from;
};

class ScrollBarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("ScrollParent");
    parent_ = MakeTopLevel("ScrollParent", "Parent", RECT{50, 50, 450, 350});
    automation::RunUntilIdle();
  }

  std::vector<Scroll> Scrolls() const {
    std::vector<Scroll> out;
    for (auto& l : Log()) {
      if (l.msg == WM_HSCROLL || l.msg == WM_VSCROLL) {
        out.push_back(Scroll{l.hwnd, l.msg, LOWORD(l.wParam), static_cast<int16_t>(HIWORD(l.wParam)), l.lParam});
      }
    }
    return out;
  }

  std::vector<WORD> Codes() const {
    std::vector<WORD> codes;
    for (auto& s : Scrolls()) codes.push_back(s.code);
    return codes;
  }

  HWND MakeBar(DWORD style, RECT r) {
    HWND h = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent_, 3, 0, 0);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 100;
    si.nPage = 10;
    si.nPos = 0;
    SetScrollInfo(h, SB_CTL, &si, TRUE);
    automation::RunUntilIdle();
    Log().clear();
    return h;
  }

  HWND parent_ = 0;
};

TEST_F(ScrollBarTest, ArrowPressRepeatsWhileHeldInVirtualTime) {
  HWND bar = MakeBar(SBS_HORZ, RECT{10, 10, 210, 26});
  int arrow = GetSystemMetrics(SM_CXHSCROLL);
  POINT right = automation::ClientToScreenPoint(bar, POINT{200 - arrow / 2, 8});
  automation::MouseDown(automation::Button::Left, right);
  automation::MouseUp(automation::Button::Left, right, 520'000);
  automation::RunFor(1'000'000);
  // Once at the press, then at 300 ms and every 50 ms until the release.
  std::vector<WORD> expected(6, SB_LINERIGHT);
  expected.push_back(SB_ENDSCROLL);
  EXPECT_EQ(Codes(), expected);
  for (auto& s : Scrolls()) {
    EXPECT_EQ(s.hwnd, parent_);
    EXPECT_EQ(s.msg, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(s.from, static_cast<LPARAM>(bar));
  }
  EXPECT_EQ(GetCapture(), 0u);
  // The control does not move by itself: the parent sets the position.
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);

  // The left arrow and the track beyond the thumb.
  Log().clear();
  automation::Click(automation::ClientToScreenPoint(bar, POINT{arrow / 2, 8}));
  automation::RunFor(100'000);
  automation::Click(automation::ClientToScreenPoint(bar, POINT{150, 8}));
  automation::RunFor(100'000);
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINELEFT, SB_ENDSCROLL, SB_PAGERIGHT, SB_ENDSCROLL}));
}

TEST_F(ScrollBarTest, ThumbDragTracksAndEndsWithItsPosition) {
  HWND bar = MakeBar(SBS_VERT, RECT{10, 10, 26, 250});
  int arrow = GetSystemMetrics(SM_CYVSCROLL);
  int track = 240 - 2 * arrow;
  int thumb = track * 10 / 101;
  POINT grab = automation::ClientToScreenPoint(bar, POINT{8, arrow + thumb / 2});
  struct Case {
    int dy;
    int finalPos;
  };
  // Far past either end gives the ends of the range (100 - 10 + 1 = 91 at most).
  for (Case c : {Case{1000, 91}, Case{-1000, 0}}) {
    SetScrollPos(bar, SB_CTL, c.dy > 0 ? 0 : 91, TRUE);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    GetScrollInfo(bar, SB_CTL, &si);
    int startY = arrow + static_cast<int>((track - thumb) * si.nPos / 91) + thumb / 2;
    grab = automation::ClientToScreenPoint(bar, POINT{8, startY});
    Log().clear();
    automation::Drag(grab, POINT{grab.x, grab.y + c.dy}, 5);
    automation::RunFor(100'000);
    std::vector<Scroll> s = Scrolls();
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[s.size() - 2].code, SB_THUMBPOSITION);
    EXPECT_EQ(s[s.size() - 2].pos, c.finalPos);
    EXPECT_EQ(s.back().code, SB_ENDSCROLL);
    int last = s[0].pos;
    for (size_t i = 0; i + 2 < s.size(); ++i) {
      EXPECT_EQ(s[i].code, SB_THUMBTRACK);
      EXPECT_EQ(s[i].msg, static_cast<UINT>(WM_VSCROLL));
      if (c.dy > 0) EXPECT_GE(s[i].pos, last);
      else EXPECT_LE(s[i].pos, last);
      last = s[i].pos;
    }
  }
  // Half-way down the track gives half of the range.
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  Log().clear();
  grab = automation::ClientToScreenPoint(bar, POINT{8, arrow + thumb / 2});
  automation::Drag(grab, POINT{grab.x, grab.y + (track - thumb) / 2}, 3);
  automation::RunFor(100'000);
  std::vector<Scroll> s = Scrolls();
  ASSERT_GE(s.size(), 2u);
  EXPECT_NEAR(s[s.size() - 2].pos, 45, 1);
  // The drag only reports: the bar keeps its position until the parent sets it.
  SCROLLINFO si;
  si.fMask = SIF_TRACKPOS | SIF_POS;
  GetScrollInfo(bar, SB_CTL, &si);
  EXPECT_EQ(si.nPos, 0);
}

TEST_F(ScrollBarTest, KeysAndValueMessages) {
  HWND bar = MakeBar(SBS_VERT | WS_TABSTOP, RECT{10, 10, 26, 200});
  SetFocus(bar);
  for (UINT vk : {VK_DOWN, VK_NEXT, VK_HOME, VK_LEFT}) automation::KeyPress(vk, true);
  automation::RunUntilIdle();
  EXPECT_EQ(Codes(), (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL, SB_TOP, SB_ENDSCROLL}));
  EXPECT_EQ(SendMessageA(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  // Positions are kept inside the range less the page.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 500, TRUE), 0);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 91);
  EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 91);
  SetScrollRange(bar, SB_CTL, 10, 20, TRUE);
  int lo = 0, hi = 0;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 20);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 11);  // 20 - 10 + 1 with the page of 10
  // SB_CTL on a window that is no scroll bar fails.
  SCROLLINFO si;
  si.fMask = SIF_POS;
  EXPECT_EQ(GetScrollInfo(parent_, SB_CTL, &si), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ScrollBarTest, WindowBarsComeAndGoWithTheRange) {
  RegisterTestClass("ScrolledWin");
  HWND w = CreateWindowExA(0, "ScrolledWin", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 200, 150, parent_, 4, 0,
                           0);
  RECT before;
  GetClientRect(w, &before);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 20;
  si.nPos = 30;
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 30);
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  RECT with;
  GetClientRect(w, &with);
  EXPECT_EQ(with.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO got;
  got.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
  EXPECT_EQ(got.nMax, 99);
  EXPECT_EQ(got.nPage, 20u);
  EXPECT_EQ(got.nPos, 30);
  automation::RunUntilIdle();

  // The frame shows the bar: the thumb's raised edge where the values put it.
  Surface img = automation::WindowImage(w);
  int arrow = GetSystemMetrics(SM_CYVSCROLL);
  RECT wr;
  GetWindowRect(w, &wr);
  POINT co{0, 0};
  ClientToScreen(w, &co);
  int barX = co.x - wr.left + with.right;
  int barTop = co.y - wr.top;
  int track = with.bottom - 2 * arrow;
  int thumb = track * 20 / 100;
  int thumbTop = barTop + arrow + (track - thumb) * 30 / 80;
  const uint32_t light = ((GetSysColor(COLOR_3DLIGHT) & 0xFF) << 16) | (GetSysColor(COLOR_3DLIGHT) & 0xFF00) |
                         ((GetSysColor(COLOR_3DLIGHT) >> 16) & 0xFF);
  const uint32_t hi = ((GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFF) << 16) | (GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFF00) |
                      ((GetSysColor(COLOR_BTNHIGHLIGHT) >> 16) & 0xFF);
  uint32_t edge = img.At(barX + 4, thumbTop);
  EXPECT_TRUE(edge == light || edge == hi) << std::hex << edge;
  uint32_t above = img.At(barX + 4, thumbTop - 2);
  EXPECT_NE(above, edge);

  // The bar is hit-tested and a click on its down arrow scrolls the window.
  POINT down{co.x + with.right + 3, co.y + with.bottom - 3};
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(down.x, down.y)), HTVSCROLL);
  Log().clear();
  automation::Click(down);
  automation::RunFor(100'000);
  std::vector<Scroll> s = Scrolls();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].hwnd, w);
  EXPECT_EQ(s[0].msg, static_cast<UINT>(WM_VSCROLL));
  EXPECT_EQ(s[0].code, SB_LINEDOWN);
  EXPECT_EQ(s[0].from, 0);
  EXPECT_EQ(s[1].code, SB_ENDSCROLL);

  // A range that fits the page hides the bar, unless told to stay.
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  si.nMax = 10;
  si.nPage = 20;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  si.fMask = SIF_RANGE | SIF_PAGE;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
  RECT after;
  GetClientRect(w, &after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  ShowScrollBar(w, SB_HORZ, TRUE);
  EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_HSCROLL);
}

}  // namespace
}  // namespace host
