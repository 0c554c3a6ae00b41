// The offscreen buffer: nested brackets copy to the window once, at the
// outermost end; the paint rectangle limits the buffer; refusals leave the
// port alone; a bracket left open is released at idle.
#include <gtest/gtest.h>

#include "forms/walk_clip.h"
#include "host/kernel/clock.h"
#include "platform/offscreen_buffer.h"
#include "platform/tick_clock.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

class OffscreenTest : public DrawingDepthTest {
 protected:
  void SetUp() override {
    DrawingDepthTest::SetUp();
    OpenPortWindow(100, 60, GetParam());
    // Taken before the first bracket, because BeginOffscreen puts the buffer's DC in Port().dc and
    // the window's pixels must still be readable.
    windowDc_ = Port().dc;
    Walk().drawing = 1;
    ClipToPort();  // the walk's clip is the port rectangle the window port set
  }
  host::COLORREF Shown(host::COLORREF c) const {
    // The high byte 0x02 asks for the nearest palette colour, so an expected colour is rounded as
    // the 8-bit window rounds it. The mask then drops the flag byte to match WindowPixel.
    return host::GetNearestColor(windowDc_, 0x02000000u | (c & 0x00FFFFFF)) & 0x00FFFFFF;
  }
  host::COLORREF WindowPixel(int x, int y) const { return host::GetPixel(windowDc_, x, y) & 0x00FFFFFF; }
  host::HDC windowDc_ = 0;
};

TEST_P(OffscreenTest, NestedBracketsCopyToTheWindowOnlyAtTheOutermostEnd) {
  host::COLORREF white = Shown(host::RGB(255, 255, 255));
  ASSERT_TRUE(BeginOffscreen());
  EXPECT_NE(Port().dc, windowDc_);
  EXPECT_EQ(OffscreenNesting(), 1);
  SetTextColorRow(1);
  FillBox(0, 0, 100, 60);
  ASSERT_TRUE(BeginOffscreen());
  EXPECT_EQ(OffscreenNesting(), 2);
  host::HDC inner = Port().dc;
  SetTextColorRow(6);
  FillBox(10, 10, 20, 20);
  EndOffscreen();
  EXPECT_EQ(Port().dc, inner) << "still in the buffer";
  EXPECT_EQ(WindowPixel(50, 50), white) << "nothing reached the window yet";
  EXPECT_EQ(WindowPixel(15, 15), white);
  EndOffscreen();
  EXPECT_EQ(Port().dc, windowDc_);
  EXPECT_EQ(OffscreenNesting(), 0);
  EXPECT_EQ(WindowPixel(50, 50), Shown(BrushRowColour(1)));
  EXPECT_EQ(WindowPixel(15, 15), Shown(BrushRowColour(6)));
  EndOffscreen();  // at count 0: nothing
  EXPECT_EQ(Port().dc, windowDc_);
}

TEST_P(OffscreenTest, WhilePaintingOnlyThePaintRectangleIsBufferedAndCopied) {
  // A paint DC in the port makes BeginOffscreen take rcPaint as the buffer's rectangle.
  Port().paint.hdc = windowDc_;
  Port().paint.rcPaint = host::RECT{20, 10, 60, 40};
  ASSERT_TRUE(BeginOffscreen());
  host::RECT r = OffscreenRect();
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.bottom, 40);
  SetTextColorRow(9);
  // Fills the whole port on purpose. Right and bottom are exclusive, so (59, 39) is the last pixel
  // copied while (19, 10) and (60, 39) stay white.
  FillBox(0, 0, 100, 60);
  EndOffscreen();
  EXPECT_EQ(WindowPixel(20, 10), Shown(BrushRowColour(9)));
  EXPECT_EQ(WindowPixel(59, 39), Shown(BrushRowColour(9)));
  EXPECT_EQ(WindowPixel(19, 10), Shown(host::RGB(255, 255, 255)));
  EXPECT_EQ(WindowPixel(60, 39), Shown(host::RGB(255, 255, 255)));
  Port().paint = host::PAINTSTRUCT{};
}

TEST_P(OffscreenTest, RefusalsLeaveThePortDrawingToTheWindow) {
  Walk().drawing = 0;
  EXPECT_FALSE(BeginOffscreen());
  Walk().drawing = 1;
  // Each condition is broken alone and put back before the next, so every refusal has one cause.
  Port().offscreenAllowed = false;
  EXPECT_FALSE(BeginOffscreen());
  Port().offscreenAllowed = true;
  host::HWND window = Port().window;
  Port().window = 0;
  EXPECT_FALSE(BeginOffscreen());
  Port().window = window;
  EXPECT_EQ(Port().dc, windowDc_);
  EXPECT_EQ(OffscreenNesting(), 0);
  EXPECT_FALSE(OffscreenHeld());
}

TEST_P(OffscreenTest, TheBufferIsKeptForTheNextBracketAndFreedAtIdleAfterTwoSeconds) {
  host::UseVirtualClock(20'000'000);
  ASSERT_TRUE(BeginOffscreen());
  host::HDC buffer = Port().dc;
  EndOffscreen();
  EXPECT_TRUE(OffscreenHeld());
  ASSERT_TRUE(BeginOffscreen());
  EXPECT_EQ(Port().dc, buffer) << "the held buffer is reused";
  EndOffscreen();
  // 400 steps of 5000 make the 2 s, so the clock counts microseconds. At exactly 2 s the buffer
  // stays, and one more step of 5 ms frees it.
  host::AdvanceVirtualClock(400 * 5000);
  ReleaseIdleOffscreen();
  EXPECT_TRUE(OffscreenHeld()) << "2 s after the release: not yet";
  host::AdvanceVirtualClock(1 * 5000);
  ReleaseIdleOffscreen();
  EXPECT_FALSE(OffscreenHeld());
  // Another rectangle makes a new buffer.
  ASSERT_TRUE(BeginOffscreen());
  EndOffscreen();
  Port().paint.hdc = windowDc_;
  Port().paint.rcPaint = host::RECT{0, 0, 30, 30};
  ASSERT_TRUE(BeginOffscreen());
  EXPECT_EQ(OffscreenRect().right, 30);
  EndOffscreen();
  Port().paint = host::PAINTSTRUCT{};
}

TEST_P(OffscreenTest, ABracketLeftOpenIsReleasedAtIdle) {
  host::UseVirtualClock(20'000'000);
  ASSERT_TRUE(BeginOffscreen());
  EndOffscreen();
  ASSERT_TRUE(BeginOffscreen());  // and never ended
  host::AdvanceVirtualClock(401 * 5000);
  // Nesting is still 1 here. The idle release has to drop the count and give the port its window
  // DC back, or later drawing would go to a freed buffer.
  ReleaseIdleOffscreen();
  EXPECT_FALSE(OffscreenHeld());
  EXPECT_EQ(OffscreenNesting(), 0);
  EXPECT_EQ(Port().dc, windowDc_);
}

INSTANTIATE_TEST_SUITE_P(Depths, OffscreenTest, ::testing::Values(8, 32));

}  // namespace
}  // namespace orvandel::testing
