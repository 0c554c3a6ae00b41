// The auto-scroll state starts afresh with every form click and every
// change of drawing port.
#include <gtest/gtest.h>

#include "forms/auto_scroll.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "platform/port_switching.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

class AutoScrollResetTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    OpenPortWindow(100, 80, 32);
  }
  void TearDown() override {
    ResetAutoScroll();
    DrawingTest::TearDown();
  }
};

TEST_F(AutoScrollResetTest, AClickOrAPortChangeForgetsTheRunningDirection) {
  struct Case {
    const char* name;
    void (*action)();
  };
  const Case cases[] = {
      {"form click", [] {
         Input().buttons = 0;
         TrackFormClick();
       }},
      {"window port made", [] { MakeWindowPort(nullptr); }},
      {"saved port restored", [] {
         PortState saved;
         SavePortState(&saved);
         RestorePortState(saved);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoScrollState& s = AutoScroll();
    s.direction = 3;
    s.nextTick = 99;
    s.edgeX = 5;
    s.edgeY = -7;
    c.action();
    EXPECT_EQ(s.direction, -1);
    EXPECT_EQ(s.nextTick, 0u);
    EXPECT_EQ(s.edgeX, 0);
    EXPECT_EQ(s.edgeY, 0);
  }
  // A port buffer never saved is no change of port: the state stays.
  AutoScrollState& s = AutoScroll();
  s.direction = 2;
  RestorePortState(PortState{});
  EXPECT_EQ(s.direction, 2);
}

}  // namespace
}  // namespace orvandel::testing
