// Which window the desktop window stands for.
#include <gtest/gtest.h>

#include "host/present/frame_window.h"
#include "tests/host/window_test_support.h"

namespace host::present {
namespace {

class FrameWindowTest : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    testing_support::RegisterTestClass("FrameProbe");
  }
  HWND Make(const char* title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, DWORD exStyle = 0, HWND owner = 0) {
    return MakeTopLevel("FrameProbe", title, RECT{10, 10, 200, 150}, style, exStyle, owner);
  }
};

TEST_F(FrameWindowTest, NoVisibleUnownedWindowMeansNoFrame) {
  EXPECT_EQ(DesktopFrameWindow(), 0u);
  Make("Hidden", WS_OVERLAPPEDWINDOW);
  Make("Tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(DesktopFrameWindow(), 0u);
}

TEST_F(FrameWindowTest, TheOnlyPlainWindowIsTheFrame) {
  HWND frame = Make("Main");
  Make("Palette", WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_EX_TOOLWINDOW);  // above it, a tool window
  EXPECT_EQ(DesktopFrameWindow(), frame);
}

TEST_F(FrameWindowTest, AWindowThatOwnsOthersWinsOverOneAboveIt) {
  HWND frame = Make("Main");
  HWND dialog = Make("Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, frame);
  HWND loose = Make("Loose");  // unowned, owns nothing, topmost of the plain windows
  ASSERT_NE(dialog, 0u);
  ASSERT_NE(loose, 0u);
  EXPECT_EQ(DesktopFrameWindow(), frame);
  // Without anything owned the topmost plain window is the frame.
  DestroyWindow(dialog);
  SetWindowPos(loose, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(DesktopFrameWindow(), loose);
  // Hidden windows do not count.
  ShowWindow(loose, SW_HIDE);
  EXPECT_EQ(DesktopFrameWindow(), frame);
}

}  // namespace
}  // namespace host::present
