// The splash window: its place, the timeline that draws picture and version,
// the status line, repaints, the catch-up after a blocked start, the click
// that closes the about box, and a start without the window.
#include <gtest/gtest.h>

#include <string>

#include "host/automation.h"
#include "host/gdi.h"
#include "host/gdi/bitmap.h"
#include "host/kernel/clock.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "platform/splash.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

// Drives the splash window through its timeline in virtual time and judges it by the pixels it
// shows. OpenSplash makes the window and takes the first step, StepSplash takes one more and
// returns nonzero when nothing is left to animate, and a repaint must bring everything back. The
// fixture keeps its own copy of the picture to compare with and resets the splash's global state
// before and after each test. Status calls and steps must also work with no window open. The last
// test checks the box arithmetic alone, without a window.
constexpr int32_t kSplashTickMicros = 5000;
// White reads the same in either byte order, so it can be compared with what Shown returns.
constexpr uint32_t kSplashWhite = 0xFFFFFF;

class SplashTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The splash state is global, so whatever an earlier test left is dropped before the first
    // step.
    ResetSplashForTesting();
    host::HBITMAP picture = host::LoadBitmap(0, host::MAKEINTRESOURCE(kSplashPicture));
    ASSERT_NE(picture, 0u);
    ASSERT_TRUE(host::GetBitmapPixels(picture, &picture_));
    host::DeleteObject(picture);
  }
  void TearDown() override {
    ResetSplashForTesting();
    WindowFixture::TearDown();
  }
  // A pixel of the splash's client area as 0x00RRGGBB.
  static uint32_t Shown(int x, int y) {
    WindowRecord* splash = SplashWindow();
    // With the top byte set, this value equals neither white nor a masked picture pixel. A missing
    // window therefore counts as ink and as a mismatch, and no check for zero passes by accident.
    if (!splash) return 0xFF000000u;
    host::HDC dc = host::GetDC(splash->window);
    const host::COLORREF c = host::GetPixel(dc, x, y);
    host::ReleaseDC(splash->window, dc);
    // A COLORREF holds red in its low byte, so red and blue change places: 0x00112233 becomes
    // 0x00332211.
    return (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // Points spread over the picture: each shows the picture's own pixel.
  int PictureMismatches() const {
    int wrong = 0;
    // A sparse grid is enough to notice a missing or shifted picture, and it saves fetching a
    // device context for every pixel. The mask drops the stored pixel's top byte, which Shown
    // never fills for a valid colour.
    for (int y = 3; y < picture_.height; y += 37)
      for (int x = 5; x < picture_.width; x += 41) wrong += Shown(x, y) != (picture_.At(x, y) & 0xFFFFFF);
    return wrong;
  }
  // Pixels of the box that are not white.
  static int InkIn(int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += Shown(i, j) != kSplashWhite;
    return n;
  }
  // Paints straight onto the window without telling the splash, so only a later repaint can bring
  // the contents back. The splash must be open, because its record is used unchecked.
  static void WipeWhite() {
    host::HDC dc = host::GetDC(SplashWindow()->window);
    host::RECT all{0, 0, kSplashWidth, kSplashHeight};
    host::FillRect(dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
    host::ReleaseDC(SplashWindow()->window, dc);
  }
  // The calls of StepSplash until it reports the timeline finished.
  static int StepToEnd() {
    // The count includes the call that reports the end. The limit of 1000 turns a timeline that
    // never finishes into a failed comparison instead of a hang.
    int steps = 0;
    do {
      ++steps;
    } while (!StepSplash() && steps < 1000);
    return steps;
  }

  host::Surface picture_;
};

TEST_F(SplashTest, AStatusTextWithoutSplashReturnsZeroAndMakesNoWindow) {
  EXPECT_EQ(SetSplashStatus("Loading Modules"), 0);
  EXPECT_EQ(ClearSplashStatus(), 0);
  // Reporting "finished" without a window lets a loop that waits for the end stop at once.
  EXPECT_EQ(StepSplash(), 1) << "no splash: nothing left to animate";
  EXPECT_FALSE(SplashOpen());
  for (const host::automation::WindowInfo& w : host::automation::ListWindows()) {
    EXPECT_NE(w.className, "Dialog") << "no splash window was made: " << w.title;
  }
  SetSplashStatus("kept");
  EXPECT_EQ(SplashStatus(), "kept") << "the text is kept for the start-up's record";
}

TEST_F(SplashTest, OpensCentredAndPlaysPictureMarkerAndVersionToTheEnd) {
  // With no active document the check for a null document below would pass trivially, so one is
  // set while the window is made.
  SetActiveDocument(&document_);  // a document the splash must not keep
  EXPECT_EQ(OpenSplash(), 0) << "the first step draws the picture's first frame only";
  SetActiveDocument(nullptr);
  WindowRecord* splash = SplashWindow();
  ASSERT_NE(splash, nullptr);
  const host::RECT client = ClientOnScreen(splash->window);
  EXPECT_EQ(client.right - client.left, kSplashWidth);
  EXPECT_EQ(client.bottom - client.top, kSplashHeight);
  const int vx = host::GetSystemMetrics(host::SM_XVIRTUALSCREEN), vy = host::GetSystemMetrics(host::SM_YVIRTUALSCREEN);
  const int vw = host::GetSystemMetrics(host::SM_CXVIRTUALSCREEN), vh = host::GetSystemMetrics(host::SM_CYVIRTUALSCREEN);
  // The virtual screen can span several monitors and its origin need not be 0, so the origin is
  // added to half the free width.
  EXPECT_EQ(client.left, vx + (vw - kSplashWidth) / 2);
  EXPECT_EQ(client.top, vy + (vh - kSplashHeight) / 2 - 3) << "3 pixels above the centre";
  EXPECT_EQ(host::WindowText(splash->window), "ORVANDEL ");
  EXPECT_EQ(splash->flags, kSplashWindowFlags);
  EXPECT_EQ(splash->document, nullptr) << "the splash belongs to no document";
  EXPECT_EQ(SplashCounters().stopFrame, 11) << "picture 10, marker 1, version 0 frames";
  EXPECT_FALSE(SplashCounters().drawn);
  EXPECT_EQ(InkIn(kSplashVersionX, kSplashStatusY, 30, 14), 0) << "the version comes at frame 11";

  // No time passes here: every step reaches one frame further, so the
  // timeline ends after its eleven frames and one more.
  EXPECT_EQ(StepToEnd(), 11);
  // OpenSplash's own step reached frame 1 and eleven more reach 12, one past the stop frame 11.
  EXPECT_EQ(SplashCounters().targetFrame, 12);
  EXPECT_TRUE(SplashCounters().drawn) << "the marker step ran";
  EXPECT_EQ(PictureMismatches(), 0);
  EXPECT_GT(InkIn(kSplashVersionX, kSplashStatusY, 30, 14), 10) << "the version text";
  EXPECT_EQ(InkIn(0, kSplashStatusY, kSplashVersionX, 14), 0) << "the status line is empty";
}

TEST_F(SplashTest, TheStatusLineShowsTheLastTextAndIsClearedByNull) {
  OpenSplash();
  StepToEnd();
  EXPECT_EQ(SetSplashStatus("Initializing MIDI ports"), 1);
  // Kept for comparison: if the shorter text were drawn over the old one without erasing it, the
  // ink could not fall below this count.
  const int ink = InkIn(kSplashStatusX, kSplashStatusY, kSplashStatusWidth, 14);
  EXPECT_GT(ink, 30);
  SetSplashStatus("Lo");
  EXPECT_LT(InkIn(kSplashStatusX, kSplashStatusY, kSplashStatusWidth, 14), ink) << "the longer text is erased";
  EXPECT_EQ(ClearSplashStatus(), 1);
  EXPECT_EQ(InkIn(kSplashStatusX, kSplashStatusY, kSplashStatusWidth, 14), 0);
  EXPECT_GT(InkIn(kSplashVersionX, kSplashStatusY, 30, 14), 10) << "the version is not in the status line";
}

TEST_F(SplashTest, ARepaintDrawsPictureAndVersionAgainFromFrameZero) {
  OpenSplash();
  StepToEnd();
  ASSERT_EQ(PictureMismatches(), 0);
  SetSplashStatus("status");
  WipeWhite();
  // Makes sure the wipe really removed the picture; otherwise the check after the repaint would
  // prove nothing.
  ASSERT_GT(PictureMismatches(), 0);
  host::InvalidateRect(SplashWindow()->window, nullptr, host::FALSE);
  // UpdateWindow has the pending paint handled before it returns, so the pixels can be read
  // without running a message loop.
  host::UpdateWindow(SplashWindow()->window);
  EXPECT_EQ(PictureMismatches(), 0) << "the picture is drawn again";
  EXPECT_GT(InkIn(kSplashVersionX, kSplashStatusY, 30, 14), 10) << "and the version";
  EXPECT_GT(InkIn(kSplashStatusX, kSplashStatusY, kSplashStatusWidth, 14), 10)
      << "the status text is shown again";
  ClearSplashStatus();
  WipeWhite();
  host::InvalidateRect(SplashWindow()->window, nullptr, host::FALSE);
  host::UpdateWindow(SplashWindow()->window);
  EXPECT_EQ(InkIn(kSplashStatusX, kSplashStatusY, kSplashStatusWidth, 14), 0) << "an empty status line";
  EXPECT_EQ(PictureMismatches(), 0);
  EXPECT_EQ(SplashCounters().stopFrame, 11);
  // The repaint replays the frames on its own and ends past the stop frame, so the next step finds
  // nothing left to do.
  EXPECT_GT(SplashCounters().framesDone, SplashCounters().stopFrame);
  EXPECT_EQ(StepSplash(), 1) << "still finished";
}

TEST_F(SplashTest, APauseLongerThanCatchUpMovesTheStartByTheExcess) {
  struct Case {
    int32_t pauseTicks;
    int32_t startMoved;
  };
  // The last row shows the limit: 400 - 220 = 180 ticks are caught up, which is 0.9 s at 5 ms a
  // tick. A pause of exactly the limit moves nothing, one tick more moves the start by 1.
  const Case cases[] = {{100, 0}, {kSplashCatchUpTicks, 0}, {kSplashCatchUpTicks + 1, 1}, {400, 220}};
  for (const Case& c : cases) {
    ResetSplashForTesting();
    SplashSpeed() = 1;  // one frame per 10 ticks: the frames show the time
    OpenSplash();
    const int32_t start = SplashCounters().startTime;
    // 50 ticks at 10 ticks a frame bring the target to frame 5, a known position before the pause.
    host::AdvanceVirtualClock(50 * kSplashTickMicros);
    StepSplash();
    ASSERT_EQ(SplashCounters().targetFrame, 5);
    // The start-up blocks; the next frame comes after the pause.
    host::AdvanceVirtualClock(static_cast<int64_t>(c.pauseTicks) * kSplashTickMicros);
    StepSplash();
    EXPECT_EQ(SplashCounters().startTime, start + c.startMoved) << c.pauseTicks << " ticks";
    // Worked through for 400 ticks: (50 + 400 - 220) / 10 = 23, the same frame that a pause of
    // exactly 180 ticks reaches.
    EXPECT_EQ(SplashCounters().targetFrame, (50 + c.pauseTicks - c.startMoved) / 10) << c.pauseTicks << " ticks";
  }
  // Two seconds of block: the frames due are those of 0.9 s, not of 2 s.
  EXPECT_LT(SplashCounters().targetFrame, (50 + 400) / 10);
}

TEST_F(SplashTest, TheAboutBoxStaysUntilItIsClicked) {
  ShowSplashUntilDone("Vers. 4.0.4");
  ASSERT_TRUE(SplashOpen());
  EXPECT_EQ(SplashStatus(), "Vers. 4.0.4");
  EXPECT_GT(InkIn(kSplashStatusX, kSplashStatusY, kSplashStatusWidth, 14), 30) << "the status text is shown";
  EXPECT_EQ(PictureMismatches(), 0);
  host::automation::RunFor(500'000);
  ASSERT_TRUE(SplashOpen()) << "time alone does not close it";
  // The handle is kept because SplashWindow() returns null after the click, and IsWindow still
  // needs something to ask about.
  host::HWND window = SplashWindow()->window;
  host::automation::ClickClient(window, host::POINT{200, 200});
  host::automation::RunUntilIdle();
  EXPECT_FALSE(SplashOpen());
  EXPECT_EQ(SplashWindow(), nullptr);
  EXPECT_FALSE(host::IsWindow(window));
  EXPECT_EQ(SetSplashStatus("late"), 0) << "a closed splash draws nothing";
}

TEST_F(SplashTest, CloseSplashClosesTheWindowAndAllowsANewOne) {
  OpenSplash();
  host::HWND first = SplashWindow()->window;
  CloseSplash();
  EXPECT_FALSE(SplashOpen());
  EXPECT_FALSE(host::IsWindow(first));
  CloseSplash();  // nothing open: nothing happens
  OpenSplash();
  ASSERT_TRUE(SplashOpen());
  // The same eleven steps as for a first splash: closing left no progress behind.
  EXPECT_EQ(StepToEnd(), 11);
  EXPECT_EQ(PictureMismatches(), 0) << "the picture is loaded again";
}

TEST_F(SplashTest, WithoutItsWindowTheStartGoesOn) {
  // The window-class row the splash uses refuses a second window.
  WindowClassEntry* row = WindowClassRow(0);
  ASSERT_NE(row, nullptr);
  row->oneWindow = 1;
  // A one-window class that already counts one open window makes the next creation fail.
  row->openCount = 1;
  EXPECT_EQ(OpenSplash(), 1) << "nothing to animate";
  EXPECT_FALSE(SplashOpen());
  EXPECT_EQ(StepSplash(), 1);
  EXPECT_EQ(SetSplashStatus("Loading Modules"), 0);
  // No click can ever arrive without a window, so this must not wait for one.
  ShowSplashUntilDone("Vers. 4.0.4");  // returns at once
  EXPECT_FALSE(SplashOpen());
  // The row belongs to a shared table; left like this, it would keep later tests from opening a
  // splash.
  row->oneWindow = 0;
  row->openCount = 0;
}

TEST(SplashTimelineBox, AlignmentPlacesThePictureAroundItsPoint) {
  struct Case {
    uint8_t align;
    int32_t scale;
    host::RECT expected;
  };
  // The low two bits place the picture horizontally, the next two vertically: 1 starts it at the
  // point, 2 ends it there, 0 and 3 centre it. Scale 0x8000 is full size. For a 40 by 20 picture
  // at (100, 50), right and bottom give 60 to 100 and 30 to 50; doubled and centred it covers 60
  // to 140 and 30 to 70.
  const Case cases[] = {
      {1 | 1 << 2, 0x8000, {100, 50, 140, 70}},  // left, top
      {2 | 2 << 2, 0x8000, {60, 30, 100, 50}},   // right, bottom
      {0, 0x8000, {80, 40, 120, 60}},            // centred both ways
      {3 | 3 << 2, 0x8000, {80, 40, 120, 60}},   // 3 is the centre too
      {1 | 1 << 2, 0x4000, {100, 50, 120, 60}},  // half size
      {0, 0x10000, {60, 30, 140, 70}},           // double size, centred
  };
  for (const Case& c : cases) {
    const host::RECT r = TimelineBoxRect(TimelineBox{100, 50, c.align, c.scale}, 40, 20);
    EXPECT_EQ(r.left, c.expected.left) << int(c.align) << " " << c.scale;
    EXPECT_EQ(r.top, c.expected.top) << int(c.align) << " " << c.scale;
    EXPECT_EQ(r.right, c.expected.right) << int(c.align) << " " << c.scale;
    EXPECT_EQ(r.bottom, c.expected.bottom) << int(c.align) << " " << c.scale;
  }
}

}  // namespace
}  // namespace orvandel::testing
