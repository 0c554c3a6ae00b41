// The multi-monitor calls of the drawing layer: the single-screen stand-ins
// when the window layer lacks the entries, and the per-monitor depth of the
// port's window when it has them.
#include <gtest/gtest.h>

#include <vector>

#include "host/user/window_constants.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

// One list shared by the enumeration callback and the tests. It outlives a single enumeration, so
// it is cleared before each new one; otherwise the size checks would count earlier reports.
std::vector<host::RECT>& Reported() {
  static std::vector<host::RECT> rects;
  return rects;
}
// Enumeration callback: it copies the rectangle, since the pointer belongs to the caller, and
// returns TRUE so that the enumeration would go on to a further monitor. A second report would
// therefore show up as a second entry.
host::BOOL Note(host::HMONITOR monitor, host::HDC, host::RECT* rect, host::LPARAM) {
  EXPECT_EQ(monitor, kPseudoMonitor);
  Reported().push_back(*rect);
  return host::TRUE;
}

class MonitorStandIns : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // Two monitors exist, but the entries are missing: one screen answers.
    host::SetVirtualMonitors({{host::RECT{0, 0, 1280, 1024}, host::RECT{0, 0, 1280, 1000}, true, 32},
                              {host::RECT{1280, 0, 2560, 1024}, host::RECT{}, false, 8}});
    // The entries are hidden before a test first calls LoadMonitorFunctions, because the first
    // answer is kept.
    host::SetMultiMonitorEntriesHidden(true);
    Reported().clear();
  }
};

TEST_F(MonitorStandIns, MetricsAnswerForOneScreen) {
  EXPECT_FALSE(LoadMonitorFunctions());
  struct Case {
    int index, value;
  };
  // With both monitors counted, the virtual width would be 2560 and the monitor count 2; 1280 and
  // 1 show that the second one is ignored. SM_CYVSCROLL does not depend on the monitors and must
  // match the plain system call.
  const Case cases[] = {{host::SM_XVIRTUALSCREEN, 0},     {host::SM_YVIRTUALSCREEN, 0},
                        {host::SM_CXVIRTUALSCREEN, 1280}, {host::SM_CYVIRTUALSCREEN, 1024},
                        {host::SM_CMONITORS, 1},          {host::SM_SAMEDISPLAYFORMAT, 1},
                        {host::SM_CXSCREEN, 1280},        {host::SM_CYVSCROLL, host::GetSystemMetrics(host::SM_CYVSCROLL)}};
  for (const Case& c : cases) EXPECT_EQ(GetSystemMetricsMM(c.index), c.value) << c.index;
  host::SetMultiMonitorEntriesHidden(false);
  EXPECT_FALSE(LoadMonitorFunctions()) << "the answer holds for the rest of the run";
}

TEST_F(MonitorStandIns, MonitorFromRectAnswersThePseudoMonitorWhenTheRectangleReachesTheScreen) {
  struct Case {
    host::RECT rect;
    host::DWORD flags;
    host::HMONITOR monitor;
  };
  // Right and bottom edges are exclusive: a rectangle ending at 1,1 still covers pixel 0,0, while
  // one ending at x = 0 or starting at x = 1280 or y = 1024 misses the screen. The flags matter
  // only on a miss, where just DEFAULTTONULL gives 0.
  const Case cases[] = {
      {{10, 10, 20, 20}, host::MONITOR_DEFAULTTONULL, kPseudoMonitor},
      {{-50, -50, 1, 1}, host::MONITOR_DEFAULTTONULL, kPseudoMonitor},
      {{-50, -50, 0, 10}, host::MONITOR_DEFAULTTONULL, 0},
      {{1280, 10, 1300, 20}, host::MONITOR_DEFAULTTONULL, 0},
      {{10, 1024, 20, 1100}, host::MONITOR_DEFAULTTONULL, 0},
      {{1280, 10, 1300, 20}, host::MONITOR_DEFAULTTOPRIMARY, kPseudoMonitor},
      {{5000, 10, 5100, 20}, host::MONITOR_DEFAULTTONEAREST, kPseudoMonitor},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonitorFromRectMM(&c.rect, c.flags), c.monitor) << c.rect.left << "," << c.rect.top << " " << c.flags;
  }
  // The window starts at x = 1400, on the second monitor, which counts as off screen here.
  host::HWND far = OpenPortWindow(40, 40, 32, 1400, 100);
  EXPECT_EQ(MonitorFromWindowMM(far, host::MONITOR_DEFAULTTONULL), 0u);
  EXPECT_EQ(MonitorFromWindowMM(far, host::MONITOR_DEFAULTTONEAREST), kPseudoMonitor);
}

TEST_F(MonitorStandIns, MonitorInfoNeedsThePseudoMonitorAndARecordOfFortyBytes) {
  MonitorInfoEx ex{};
  ex.info.cbSize = kMonitorInfoExSize;
  ASSERT_TRUE(GetMonitorInfoMM(kPseudoMonitor, &ex.info));
  EXPECT_EQ(ex.info.rcMonitor.right, 1280);
  EXPECT_EQ(ex.info.rcWork.bottom, 1000) << "the desktop work area";
  EXPECT_EQ(ex.info.dwFlags, host::MONITORINFOF_PRIMARY);
  EXPECT_STREQ(ex.device, "DISPLAY");
  host::MONITORINFO plain{};
  plain.cbSize = kMonitorInfoSize;
  EXPECT_TRUE(GetMonitorInfoMM(kPseudoMonitor, &plain));
  // One byte short of the plain record. The size is put back afterwards so that the next refusal
  // can only come from the handle.
  plain.cbSize = 39;
  EXPECT_FALSE(GetMonitorInfoMM(kPseudoMonitor, &plain));
  plain.cbSize = kMonitorInfoSize;
  EXPECT_FALSE(GetMonitorInfoMM(0x43, &plain));
  EXPECT_FALSE(GetMonitorInfoMM(kPseudoMonitor, nullptr));
}

TEST_F(MonitorStandIns, EnumerationReportsOneScreenClippedToTheWindowAndTheRectangle) {
  EXPECT_TRUE(EnumDisplayMonitorsMM(0, nullptr, &Note, 0));
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_EQ(Reported()[0].right, 1280);
  Reported().clear();
  host::RECT limit{100, 100, 200, 300};
  EnumDisplayMonitorsMM(0, &limit, &Note, 0);
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_EQ(Reported()[0].left, 100);
  EXPECT_EQ(Reported()[0].bottom, 300);
  Reported().clear();
  // The window spans x = 1250 to 1300 and y = 20 to 60; the screen cuts its right edge to 1280.
  OpenPortWindow(50, 40, 32, 1250, 20);
  EnumDisplayMonitorsMM(Port().dc, nullptr, &Note, 0);
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_EQ(Reported()[0].left, 1250) << "the window's clip box on the screen";
  EXPECT_EQ(Reported()[0].right, 1280);
  EXPECT_EQ(Reported()[0].bottom, 60);
  Reported().clear();
  host::HDC memory = host::CreateCompatibleDC(0);
  EnumDisplayMonitorsMM(memory, nullptr, &Note, 0);
  EXPECT_TRUE(Reported().empty()) << "a DC without a window";
  host::DeleteDC(memory);
  EXPECT_FALSE(EnumDisplayMonitorsMM(0, nullptr, nullptr, 0));
}

TEST_F(MonitorStandIns, OneMonitorAndTheDesktopWorkArea) {
  host::HWND w = OpenPortWindow(50, 40, 32, 1250, 20);
  EXPECT_EQ(CountPortMonitors(w), 1);
  EXPECT_EQ(CountPortMonitors(0), 0);
  // On the primary, on the ignored second monitor and outside both: each point gets the same work
  // area, whose bottom is 1000 and not the screen's 1024.
  for (host::POINT p : {host::POINT{5, 5}, host::POINT{2000, 5}, host::POINT{-300, -300}}) {
    host::RECT r = MonitorRectForPoint(p.x, p.y);
    EXPECT_EQ(r.bottom, 1000) << p.x;
    EXPECT_EQ(r.right, 1280) << p.x;
    EXPECT_EQ(MonitorWorkArea().bottom, 1000);
  }
}

// Runs on the base fixture, so the entries are not hidden and both monitors count.
TEST_F(DrawingTest, AWindowAcrossMonitorsOfTwoDepthsTakesTheSmallerOne) {
  host::SetVirtualMonitors({{host::RECT{0, 0, 640, 480}, host::RECT{0, 0, 640, 450}, true, 32},
                            {host::RECT{640, 0, 1280, 480}, host::RECT{}, false, 8}});
  EXPECT_TRUE(LoadMonitorFunctions());
  // Spans x = 600 to 700 across the border at 640, so the depths 32 and 8 both apply and 8 wins.
  host::HWND across = OpenPortWindow(100, 50, 32, 600, 100);
  EXPECT_EQ(CountPortMonitors(across), 2);
  EXPECT_EQ(Port().colorDepth, 8);
  ClosePortWindow();
  host::HWND left = OpenPortWindow(100, 50, 32, 100, 100);
  EXPECT_EQ(CountPortMonitors(left), 1);
  EXPECT_EQ(Port().colorDepth, 32);
  EXPECT_EQ(MonitorWorkAreaForRect(host::RECT{700, 10, 710, 20}).left, 640);
  // 450 is the primary's work area bottom; its full rectangle would give 480.
  EXPECT_EQ(MonitorWorkAreaForRect(host::RECT{5000, 10, 5010, 20}).bottom, 450) << "off screen: the primary";
  // Painting a window across both widens the paint rectangle to the client.
  ClosePortWindow();
  host::HWND painted = OpenPortWindow(100, 50, 32, 600, 100);
  // Only a 10 by 10 part is invalid, yet the paint rectangle must come out as the full 100 by 50
  // client area.
  host::RECT part{10, 10, 20, 20};
  host::InvalidateRect(painted, &part, host::FALSE);
  int16_t depth = 0;
  SavedWindowPort paint = EnterPaintPort(nullptr, painted, &depth);
  EXPECT_EQ(depth, 8);
  EXPECT_EQ(Port().paint.rcPaint.right, 100);
  EXPECT_EQ(Port().paint.rcPaint.bottom, 50);
  LeavePaintPort(paint);
  EXPECT_EQ(Port().window, painted) << "the window port of the test is current again";
}

}  // namespace
}  // namespace orvandel::testing
