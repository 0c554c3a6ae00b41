// The mouse capture around a tracking loop run by a program window's
// press, driven by injected input through the window procedures.
#include <gtest/gtest.h>

#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/automation.h"
#include "host/user/input.h"
#include "host/user/window_calls.h"
#include "platform/editor_window_record.h"
#include "platform/window_manager.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;

int32_t LogMouseDown(int32_t, int32_t, int32_t) { return 0; }

class MouseCaptureTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    record_ = Plain(0x20080008, 40, 10, 10, 300, 200);
    ASSERT_NE(record_, nullptr);
    automation::RunUntilIdle();
  }
  host::POINT Inside(int x = 50, int y = 50) { return automation::ClientToScreenPoint(record_->window, {x, y}); }
  WindowRecord* record_ = nullptr;
};

// A press whose slot runs a tracking loop until the button is up, as the
// band, drag and press loops of the editors do.
int trackedPresses = 0;
int32_t TrackUntilUp(int32_t, int32_t, int32_t) {
  ++trackedPresses;
  WaitMouseUp();
  return 0;
}
int otherPresses = 0;
int32_t CountOtherPress(int32_t, int32_t, int32_t) {
  ++otherPresses;
  return 0;
}

TEST_F(MouseCaptureTest, AClickFollowedByATrackingLoopLeavesNoCaptureBehind) {
  WindowRecord* other = Plain(0x20080008, 40, 320, 10, 200, 150, "other");
  ASSERT_NE(other, nullptr);
  other->slots[kSlotMouseDown] = CountOtherPress;
  record_->slots[kSlotMouseDown] = TrackUntilUp;
  automation::RunUntilIdle();
  struct Case {
    const char* name;
    automation::Button button;
  } cases[] = {{"left", automation::Button::Left}, {"right", automation::Button::Right}};
  for (const Case& c : cases) {
    trackedPresses = otherPresses = 0;
    // The window's own button-down takes the capture, the loop nests its
    // own, and the poll dispatches the button-up inside the loop.
    automation::Click(Inside(), c.button);
    automation::RunUntilIdle();
    EXPECT_EQ(trackedPresses, 1) << c.name;
    EXPECT_EQ(host::GetCapture(), 0u) << c.name << ": the released click keeps no capture";
    EXPECT_EQ(CaptureCount(), 0) << c.name;
    // The next click elsewhere reaches the window under the mouse.
    automation::Click(automation::ClientToScreenPoint(other->window, {40, 40}));
    automation::RunUntilIdle();
    EXPECT_EQ(otherPresses, 1) << c.name;
    EXPECT_EQ(trackedPresses, 1) << c.name << ": the tracked window got no second press";
  }
  // A press held past the loop's end keeps the window's own capture until
  // the release comes.
  record_->slots[kSlotMouseDown] = LogMouseDown;
  automation::MouseDown(automation::Button::Left, Inside());
  automation::RunUntilIdle();
  EXPECT_EQ(host::GetCapture(), record_->window);
  host::HWND previous = BeginWindowCapture(record_->window);
  EndMouseCapture(previous);
  EXPECT_EQ(host::GetCapture(), record_->window) << "still held: the capture goes back";
  automation::MouseUp(automation::Button::Left, Inside());
  automation::RunUntilIdle();
  EXPECT_EQ(host::GetCapture(), 0u);
}

}  // namespace
}  // namespace orvandel
