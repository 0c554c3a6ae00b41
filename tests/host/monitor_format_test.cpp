// Monitors of their own colour depth: the same-display-format metric, the
// monitor DCs EnumDisplayMonitors hands its callback, and the switch that
// hides the multi-monitor entries.
#include <gtest/gtest.h>

#include <vector>

#include "host/gdi.h"
#include "host/user/metrics.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

struct Seen {
  HMONITOR monitor;
  int bits;  // of the callback's DC, 0 without one
  // In the coordinates of the DC given to EnumDisplayMonitors, or of the screen without one.
  RECT rect;
};
// One list for the whole process, filled by Record. It only grows, so SetUp empties it and a test
// empties it again before each further enumeration.
std::vector<Seen>& SeenMonitors() {
  static std::vector<Seen> seen;
  return seen;
}
// Copies the rectangle and reads the depth during the call, while the DC handed over can be used.
// TRUE asks for the next monitor; FALSE would end the enumeration.
BOOL Record(HMONITOR monitor, HDC dc, RECT* rect, LPARAM) {
  SeenMonitors().push_back(Seen{monitor, dc ? GetDeviceCaps(dc, BITSPIXEL) : 0, *rect});
  return TRUE;
}

// Sets up two monitors side by side that meet at x 640, the left one 32 bits deep and the right
// one 8.
class MonitorFormat : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    SeenMonitors().clear();
    VirtualMonitor left{RECT{0, 0, 640, 480}, RECT{}, true, 32};
    VirtualMonitor right{RECT{640, 0, 1280, 480}, RECT{}, false, 8};
    SetVirtualMonitors({left, right});
    testing_support::RegisterTestClass("MonitorFormatTest");
  }
  void TearDown() override {
    // Monitors and hidden entries are settings outside the fixture, so they are put back for the
    // tests that follow.
    SetVirtualMonitors({});
    SetMultiMonitorEntriesHidden(false);
    WindowTest::TearDown();
  }
};

TEST_F(MonitorFormat, MonitorsOfDifferentDepthsAreNotTheSameDisplayFormat) {
  EXPECT_EQ(GetSystemMetrics(SM_SAMEDISPLAYFORMAT), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  // x 700 lies in the right monitor, which spans 640 to 1280. No monitor at all has depth 0.
  POINT p{700, 10};
  EXPECT_EQ(MonitorBitsPixel(MonitorFromPoint(p, MONITOR_DEFAULTTONULL)), 8);
  EXPECT_EQ(MonitorBitsPixel(0), 0);
  VirtualMonitor a{RECT{0, 0, 640, 480}, RECT{}, true, 16};
  VirtualMonitor b{RECT{640, 0, 1280, 480}, RECT{}, false, 16};
  SetVirtualMonitors({a, b});
  EXPECT_EQ(GetSystemMetrics(SM_SAMEDISPLAYFORMAT), 1);
  // A depth of 0 follows the display's.
  SetDisplayBitsPixel(16);
  VirtualMonitor c{RECT{0, 0, 640, 480}, RECT{}, true, 0};
  SetVirtualMonitors({c, b});
  EXPECT_EQ(GetSystemMetrics(SM_SAMEDISPLAYFORMAT), 1);
  // The monitors are not set again: the one of depth 0 now counts as 32 against the other's 16, so
  // the metric must look at the display's depth when asked.
  SetDisplayBitsPixel(32);
  EXPECT_EQ(GetSystemMetrics(SM_SAMEDISPLAYFORMAT), 0);
}

TEST_F(MonitorFormat, AWindowDcEnumeratesTheMonitorsUnderItWithTheirDepths) {
  // The window spans x 600 to 700 and has no frame, so its DC starts at screen x 600. The border
  // at 640 becomes 40 in the DC, leaving 40 pixels on the left monitor and 60 on the right.
  HWND across = CreateWindowExA(0, "MonitorFormatTest", "", WS_POPUP | WS_VISIBLE, 600, 100, 100, 50, 0, 0, 0, 0);
  HDC dc = GetDC(across);
  ASSERT_TRUE(EnumDisplayMonitors(dc, nullptr, &Record, 0));
  ASSERT_EQ(SeenMonitors().size(), 2u);
  EXPECT_EQ(SeenMonitors()[0].bits, 32);
  EXPECT_EQ(SeenMonitors()[1].bits, 8);
  // Rectangles in the DC's coordinates: the left monitor covers x 0..40.
  EXPECT_EQ(SeenMonitors()[0].rect.left, 0);
  EXPECT_EQ(SeenMonitors()[0].rect.right, 40);
  EXPECT_EQ(SeenMonitors()[1].rect.left, 40);
  EXPECT_EQ(SeenMonitors()[1].rect.right, 100);
  ReleaseDC(across, dc);

  SeenMonitors().clear();
  // x 700 to 800 is wholly on the right monitor, so the left one must not be reported.
  HWND inside = CreateWindowExA(0, "MonitorFormatTest", "", WS_POPUP | WS_VISIBLE, 700, 100, 100, 50, 0, 0, 0, 0);
  dc = GetDC(inside);
  EnumDisplayMonitors(dc, nullptr, &Record, 0);
  ASSERT_EQ(SeenMonitors().size(), 1u);
  EXPECT_EQ(SeenMonitors()[0].bits, 8);
  ReleaseDC(inside, dc);

  SeenMonitors().clear();
  // Without a DC there is nothing to clip to: both monitors are listed, and Record notes 0 bits.
  EnumDisplayMonitors(0, nullptr, &Record, 0);
  ASSERT_EQ(SeenMonitors().size(), 2u);
  EXPECT_EQ(SeenMonitors()[1].bits, 0) << "no DC without one given";
  EXPECT_EQ(SeenMonitors()[1].rect.left, 640) << "screen coordinates";
}

TEST_F(MonitorFormat, TheMultiMonitorEntriesCanBeHidden) {
  for (const char* name : {"GetSystemMetrics", "MonitorFromWindow", "MonitorFromRect", "MonitorFromPoint",
                           "EnumDisplayMonitors", "GetMonitorInfoA"}) {
    EXPECT_TRUE(IsUserEntryExported(name)) << name;
  }
  // Unknown names and null answer false even while nothing is hidden.
  EXPECT_FALSE(IsUserEntryExported("MonitorFromPointEx"));
  EXPECT_FALSE(IsUserEntryExported(nullptr));
  SetMultiMonitorEntriesHidden(true);
  EXPECT_FALSE(IsUserEntryExported("MonitorFromRect"));
}

}  // namespace
}  // namespace host
