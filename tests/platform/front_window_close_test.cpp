// Closing the front window: which window gets the WM_CLOSE.
#include "platform/front_window_close.h"

#include <gtest/gtest.h>

#include "platform/alerts.h"
#include "platform/window_manager.h"
#include "tests/host/window_test_support.h"

namespace orvandel {
namespace {

using host::HWND;

// Checks which window CloseFrontWindow picks: the active one while a modal dialog runs, else the
// current record's window, else the one holding the capture. The WM_CLOSE is posted, not sent, so
// Closed() takes it from the queue, which also leaves the queue empty for the next check.
class CloseFrontWindowTest : public host::testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    host::testing_support::RegisterTestClass("CloseTest");
    SetCurrentWindowRecord(nullptr);
  }
  void TearDown() override {
    // The test's current record lives on its stack, so the pointer must not outlast it.
    SetCurrentWindowRecord(nullptr);
    host::ReleaseCapture();
    WindowTest::TearDown();
  }
  HWND Make(const char* title) { return MakeTopLevel("CloseTest", title, {10, 10, 200, 200}); }
  // The windows WM_CLOSE was posted to, taken from the queue.
  static std::vector<HWND> Closed() {
    std::vector<HWND> out;
    host::MSG msg;
    while (host::PeekMessageA(&msg, 0, host::WM_CLOSE, host::WM_CLOSE, host::PM_REMOVE)) out.push_back(msg.hwnd);
    return out;
  }
};

TEST_F(CloseFrontWindowTest, TheModalThenTheCurrentThenTheCapturingWindowIsClosed) {
  HWND current = Make("current"), capturing = Make("capture"), dialog = Make("dialog");
  WindowRecord record;
  record.window = current;
  EXPECT_EQ(CloseFrontWindow(), 0) << "no window to close";
  EXPECT_TRUE(Closed().empty());

  host::SetCapture(capturing);
  EXPECT_EQ(CloseFrontWindow(), 1);
  EXPECT_EQ(Closed(), std::vector<HWND>{capturing});

  SetCurrentWindowRecord(&record);
  EXPECT_EQ(CloseFrontWindow(), 1);
  EXPECT_EQ(Closed(), std::vector<HWND>{current}) << "the current window before the capture";

  // The dialog stays active from here on, so only the modal scope below makes the difference.
  host::SetActiveWindow(dialog);
  EXPECT_EQ(CloseFrontWindow(), 1);
  EXPECT_EQ(Closed(), std::vector<HWND>{current}) << "an active window is no modal one without a modal dialog";
  {
    ModalDialogScope modal;
    EXPECT_EQ(CloseFrontWindow(), 1);
    EXPECT_EQ(Closed(), std::vector<HWND>{dialog});
  }
  // A record whose window is gone counts as none.
  host::DestroyWindow(current);
  EXPECT_EQ(CloseFrontWindow(), 1);
  // The current record is still set, but its window is destroyed, so the choice falls through to
  // the capture set at the start.
  EXPECT_EQ(Closed(), std::vector<HWND>{capturing});
}

}  // namespace
}  // namespace orvandel
