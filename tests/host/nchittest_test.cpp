/*
 * Checks what a framed top-level window answers for each part of itself, and how dragging its
 * frame or caption changes its rectangle. Hit tests are sent straight to the window, while drags
 * go through automation input followed by RunUntilIdle. Where a test must alter a message it puts
 * a lambda in Hook(), and the order of messages is read back from the log.
 */
#include <gtest/gtest.h>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class NcHitTestTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("HitWin");
    h = MakeTopLevel("HitWin", "Hit", RECT{100, 100, 500, 400});
    automation::RunUntilIdle();
    Log().clear();
  }
  // Takes a point relative to the window's top-left corner and adds the 100 of SetUp's rectangle,
  // since WM_NCHITTEST carries screen coordinates. (399, 299) becomes (499, 399), the last pixel
  // inside the window.
  LRESULT Hit(int x, int y) { return SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y)); }
  HWND h = 0;
};

TEST_F(NcHitTestTest, AnswersByPartOfTheWindow) {
  int f = GetSystemMetrics(SM_CXFRAME);
  int cap = GetSystemMetrics(SM_CYCAPTION);
  struct Case {
    int x, y;
    LRESULT want;
  };
  const Case cases[] = {
      {200, 150, HTCLIENT},     {200, f + 5, HTCAPTION},  {0, 0, HTTOPLEFT},         {399, 299, HTBOTTOMRIGHT},
      {200, 0, HTTOP},          {200, 299, HTBOTTOM},     {0, 150, HTLEFT},          {399, 150, HTRIGHT},
      {399, 0, HTTOPRIGHT},     {0, 299, HTBOTTOMLEFT},   {f + 3, f + 3, HTSYSMENU}, {400 - f - 6, f + 5, HTCLOSE},
      {400 - f - 40, f + 5, HTMINBUTTON}, {400 - f - 24, f + 5, HTMAXBUTTON},        {450, 150, HTNOWHERE},
      {200, f + cap + 1, HTCLIENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(Hit(c.x, c.y), c.want);
  }
}

TEST_F(NcHitTestTest, MaximisedAndFixedFramesDoNotSize) {
  HWND fixed = MakeTopLevel("HitWin", "Fixed", RECT{100, 100, 300, 300}, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  // Without WS_THICKFRAME the corner is plain border, not a sizing corner.
  EXPECT_EQ(SendMessageA(fixed, WM_NCHITTEST, 0, MAKELPARAM(100, 100)), HTBORDER);
  ShowWindow(h, SW_MAXIMIZE);
  RECT r;
  GetWindowRect(h, &r);
  // Right and bottom are exclusive, so the last pixel is one less.
  EXPECT_NE(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(r.right - 1, r.bottom - 1)), HTBOTTOMRIGHT);
}

TEST_F(NcHitTestTest, BottomRightDragRunsASizeLoopWithinTheMinMaxLimits) {
  static const LONG kMaxTrack = 450;
  Hook() = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg == WM_GETMINMAXINFO) {
      auto* mmi = FromLParam<MINMAXINFO>(lp);
      mmi->ptMaxTrackSize.x = kMaxTrack;
      mmi->ptMaxTrackSize.y = kMaxTrack;
      mmi->ptMinTrackSize.x = 150;
      mmi->ptMinTrackSize.y = 120;
    }
    return false;
  };
  // Press in the bottom-right corner, drag far beyond the limit, release.
  automation::Drag(POINT{499, 399}, POINT{900, 900}, 5);
  automation::RunUntilIdle();
  RECT r;
  GetWindowRect(h, &r);
  // The corner was pulled to (900, 900), but 450 a side from (100, 100) ends at 550.
  EXPECT_EQ(r, (RECT{100, 100, 100 + kMaxTrack, 100 + kMaxTrack}));
  auto seq = Sequence({WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_GETMINMAXINFO, WM_SIZING, WM_WINDOWPOSCHANGING,
                       WM_SIZE, WM_EXITSIZEMOVE});
  // Guards the indexing below; a short log fails here instead of reading past the end.
  ASSERT_GE(seq.size(), 4u);
  EXPECT_EQ(seq[0].second, static_cast<UINT>(WM_NCLBUTTONDOWN));
  EXPECT_EQ(seq[1].second, static_cast<UINT>(WM_ENTERSIZEMOVE));
  EXPECT_EQ(seq.back().second, static_cast<UINT>(WM_EXITSIZEMOVE));
  EXPECT_GE(CountOf(h, WM_SIZE), 1u);
  EXPECT_EQ(GetCapture(), 0u);
  // The last WM_SIZE reports the new client size.
  LPARAM lastSize = 0;
  // A drag in steps can log several WM_SIZE messages, so the loop keeps the last one.
  for (auto& l : Log()) {
    if (l.hwnd == h && l.msg == WM_SIZE) lastSize = l.lParam;
  }
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(lastSize, MAKELPARAM(c.right, c.bottom));

  // Dragging the other way stops at the minimum tracking size.
  automation::Drag(POINT{100 + kMaxTrack - 1, 100 + kMaxTrack - 1}, POINT{0, 0}, 3);
  automation::RunUntilIdle();
  GetWindowRect(h, &r);
  // The minimum of 150 x 120 from (100, 100) ends at (250, 220); the top-left corner stays put.
  EXPECT_EQ(r, (RECT{100, 100, 250, 220}));
}

TEST_F(NcHitTestTest, CaptionDragMovesTheWindowAndEscapePutsItBack) {
  automation::Drag(POINT{250, 108}, POINT{300, 158}, 2);
  automation::RunUntilIdle();
  RECT r;
  GetWindowRect(h, &r);
  // The pointer went 50 right and 50 down, and so did all four edges.
  EXPECT_EQ(r, (RECT{150, 150, 550, 450}));
  EXPECT_GE(CountOf(h, WM_MOVE), 1u);

  automation::MouseMove(POINT{250, 158});
  automation::MouseDown(automation::Button::Left, POINT{250, 158});
  automation::MouseMove(POINT{260, 300});
  // Escape has to arrive while the button is still down: a release first would end the drag and
  // keep the new place.
  automation::KeyPress(VK_ESCAPE);
  automation::MouseUp(automation::Button::Left, POINT{260, 300});
  automation::RunUntilIdle();
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{150, 150, 550, 450}));
}

TEST_F(NcHitTestTest, ChangeableWindowPosIsHonoured) {
  Hook() = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT* res) {
    if (msg == WM_WINDOWPOSCHANGING) {
      auto* wp = FromLParam<WINDOWPOS>(lp);
      if (!(wp->flags & SWP_NOSIZE)) wp->cx = 222;
      if (!(wp->flags & SWP_NOMOVE)) wp->x = 11;
      *res = 0;
      return true;
    }
    return false;
  };
  SetWindowPos(h, 0, 40, 50, 300, 200, SWP_NOZORDER);
  RECT r;
  GetWindowRect(h, &r);
  // The hook's x and cx win, 11 + 222 = 233, while y 50 and height 200 stay as the caller gave
  // them.
  EXPECT_EQ(r, (RECT{11, 50, 233, 250}));
}

}  // namespace
}  // namespace host
