/*
 * Injected mouse and key input is checked by the messages that windows receive and by the key and
 * capture state. The automation calls queue input, RunUntilIdle or RunFor delivers it, and the
 * tests then read the shared Log(). Creating a window logs messages too, so the log is cleared
 * after the windows are up where messages are counted. The first fixture holds two windows for
 * capture; the second compares window classes with and without double clicks.
 */
#include <gtest/gtest.h>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// The windows lie side by side with a gap of 100 pixels: a spans x from 100 to 400 and b from 500
// to 700. The point (600, 200) is therefore inside b and outside a.
class CaptureTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("CapWin");
    a = MakeTopLevel("CapWin", "A", RECT{100, 100, 400, 300});
    b = MakeTopLevel("CapWin", "B", RECT{500, 100, 700, 300});
    automation::RunUntilIdle();
    Log().clear();
  }
  // Client-area mouse messages of a window: (message, x, y).
  std::vector<std::tuple<UINT, int, int>> MouseOf(HWND h) {
    std::vector<std::tuple<UINT, int, int>> out;
    for (auto& l : Log()) {
      // The range ends before WM_MOUSEWHEEL, whose coordinates are screen coordinates and would
      // not compare with client ones.
      if (l.hwnd == h && l.msg >= WM_MOUSEMOVE && l.msg <= WM_MBUTTONDBLCLK) {
        out.emplace_back(l.msg, GET_X_LPARAM(l.lParam), GET_Y_LPARAM(l.lParam));
      }
    }
    return out;
  }
  HWND a = 0, b = 0;
};

TEST_F(CaptureTest, CapturedWindowGetsClientCoordinatesOutsideItself) {
  // The client origin is asked for, not assumed, because frame and caption move it. Were it (104,
  // 123), the move to (600, 200) would be expected at (496, 77).
  POINT origin = automation::ClientToScreenPoint(a, POINT{0, 0});
  SetCapture(a);
  // Over window b, and left of the screen edge of a.
  automation::MouseMove(POINT{600, 200});
  automation::MouseMove(POINT{origin.x - 30, origin.y - 10});
  automation::RunUntilIdle();
  auto m = MouseOf(a);
  // Both moves were queued before any was delivered, and two must still arrive: they are not
  // merged into one.
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], std::make_tuple(WM_MOUSEMOVE, 600 - origin.x, 200 - origin.y));
  EXPECT_EQ(m[1], std::make_tuple(WM_MOUSEMOVE, -30, -10));
  EXPECT_TRUE(MouseOf(b).empty());
  ReleaseCapture();
  automation::MouseMove(POINT{600, 200});
  automation::RunUntilIdle();
  EXPECT_EQ(MouseOf(b).size(), 1u);
}

TEST_F(CaptureTest, CaptureChangesAreAnnouncedAndNestingRestoresThePrevious) {
  EXPECT_EQ(SetCapture(a), 0u);
  EXPECT_EQ(GetCapture(), a);
  // A nested capture answers the previous window; WM_CAPTURECHANGED tells it.
  HWND prev = SetCapture(b);
  EXPECT_EQ(prev, a);
  ASSERT_EQ(CountOf(a, WM_CAPTURECHANGED), 1u);
  // This loop must run before the next SetCapture. The later changes name other windows in lParam,
  // and the log is not cleared in between.
  for (auto& l : Log()) {
    if (l.msg == WM_CAPTURECHANGED) {
      EXPECT_EQ(static_cast<HWND>(l.lParam), b);
    }
  }
  SetCapture(prev);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(CountOf(b, WM_CAPTURECHANGED), 1u);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), 0u);
  // One message came when b took the capture, the second from ReleaseCapture.
  EXPECT_EQ(CountOf(a, WM_CAPTURECHANGED), 2u);
  // Destroying the capture window ends the capture.
  SetCapture(b);
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(CaptureTest, ButtonStateFollowsInjectedInput) {
  POINT p = automation::ClientToScreenPoint(a, POINT{10, 10});
  automation::MouseDown(automation::Button::Left, p);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);  // at once
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);       // only when the message is taken
  automation::RunUntilIdle();
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  // Shift goes down before the button comes up, so the button-up message has a flag to carry. It
  // stays down to the end of the test.
  automation::KeyDown(VK_SHIFT);
  automation::MouseUp(automation::Button::Left, p);
  automation::RunUntilIdle();
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  // The button-up carries the Shift flag and no longer the left button.
  for (auto& l : Log()) {
    if (l.msg == WM_LBUTTONUP) {
      // The whole wParam is compared, not one bit, so a left-button flag left over would fail
      // here.
      EXPECT_EQ(l.wParam, MK_SHIFT);
    }
    if (l.msg == WM_LBUTTONDOWN) {
      EXPECT_EQ(l.wParam, MK_LBUTTON);
    }
  }
  POINT cur;
  GetCursorPos(&cur);
  EXPECT_EQ(cur, p);
}

class DoubleClickTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("Dbl", CS_DBLCLKS);
    RegisterTestClass("Single", 0);
  }
  std::vector<UINT> Buttons(HWND h) {
    std::vector<UINT> out;
    for (auto& l : Log()) {
      // Starting at WM_LBUTTONDOWN leaves out the mouse moves, so the expected lists hold presses,
      // releases and double clicks alone.
      if (l.hwnd == h && l.msg >= WM_LBUTTONDOWN && l.msg <= WM_MBUTTONDBLCLK) out.push_back(l.msg);
    }
    return out;
  }
};

TEST_F(DoubleClickTest, OnlyClassesWithDblClksGetDoubleClicks) {
  struct Case {
    const char* cls;
    int64_t gapMicros;
    int dx;
    bool wantDouble;
  };
  const Case cases[] = {
      {"Dbl", 200'000, 0, true},      // quick, same place
      {"Dbl", 500'000, 1, true},      // at the limit of time and distance
      {"Dbl", 501'000, 0, false},     // too slow
      {"Dbl", 100'000, 3, false},     // too far (SM_CXDOUBLECLK 4: 2 either way)
      {"Single", 100'000, 0, false},  // the class does not ask for them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " gap " + std::to_string(c.gapMicros) + " dx " + std::to_string(c.dx));
    Log().clear();
    HWND h = MakeTopLevel(c.cls, "W", RECT{100, 100, 300, 300});
    automation::RunUntilIdle();
    POINT p = automation::ClientToScreenPoint(h, POINT{50, 50});
    automation::Click(p);
    // The last argument is the delay from now, in microseconds, not from the click before. RunFor
    // then goes 1 ms past it so that the second click is delivered as well.
    automation::Click(POINT{p.x + c.dx, p.y}, automation::Button::Left, c.gapMicros);
    automation::RunFor(c.gapMicros + 1000);
    std::vector<UINT> want = c.wantDouble
                                 ? std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}
                                 : std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_EQ(Buttons(h), want);
    DestroyWindow(h);
    // One second is longer than the double-click time of 500 ms, so the last click here cannot
    // pair with the first click of the next case.
    automation::RunFor(1'000'000);  // the next case starts fresh
  }
}

TEST_F(DoubleClickTest, AThirdClickIsSingleAgainAndOtherButtonsCountApart) {
  HWND h = MakeTopLevel("Dbl", "W", RECT{100, 100, 300, 300});
  automation::RunUntilIdle();
  Log().clear();
  POINT p = automation::ClientToScreenPoint(h, POINT{20, 20});
  automation::Click(p);
  automation::Click(p, automation::Button::Left, 100'000);
  // This click comes 100 ms after the second, well within the limit, yet counts as a plain press:
  // a double click uses up the pair. The right button then starts its own count at 300 ms and
  // doubles at 350 ms.
  automation::Click(p, automation::Button::Left, 200'000);
  automation::Click(p, automation::Button::Right, 300'000);
  automation::Click(p, automation::Button::Right, 350'000);
  automation::RunFor(400'000);
  EXPECT_EQ(Buttons(h), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                           WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                           WM_RBUTTONDBLCLK, WM_RBUTTONUP}));
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(DoubleClickTest, WheelGoesToTheFocusWithDeltaAndKeyFlags) {
  HWND h = MakeTopLevel("Dbl", "W", RECT{100, 100, 300, 300});
  automation::RunUntilIdle();
  Log().clear();
  automation::KeyDown(VK_CONTROL);
  automation::Wheel(-WHEEL_DELTA, POINT{5, 5});  // the point does not choose the window
  automation::KeyUp(VK_CONTROL);
  automation::RunUntilIdle();
  // Without this flag the test would pass if no wheel message came at all, since the checks are
  // inside the loop.
  bool seen = false;
  for (auto& l : Log()) {
    if (l.msg != WM_MOUSEWHEEL) continue;
    seen = true;
    EXPECT_EQ(l.hwnd, h);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(l.wParam), -120);
    // Control was released before anything was delivered, so the flag has to reflect the moment of
    // the wheel turn, not the keys held at the end.
    EXPECT_EQ(GET_KEYSTATE_WPARAM(l.wParam), MK_CONTROL);
    EXPECT_EQ(GET_X_LPARAM(l.lParam), 5);
  }
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace host
