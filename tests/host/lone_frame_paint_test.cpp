// A window whose frame is all that waits to be painted gets its frame drawn
// (WM_NCPAINT) without a WM_PAINT, so a WM_PAINT handler that only
// validates its client area is not sent WM_PAINT again and again.
#include <gtest/gtest.h>

#include <functional>

#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class LoneFramePaintTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("LoneFrameWin");
    h = MakeTopLevel("LoneFrameWin", "F", RECT{100, 100, 400, 300});
    automation::RunUntilIdle();
    Log().clear();
  }
  HWND h = 0;
};

// The client's WM_PAINT handler: the default one (BeginPaint, which also
// draws a waiting frame) or one that only validates.
enum class Handler { kBeginPaint, kValidateOnly };

TEST_F(LoneFramePaintTest, EachPaintStateEndsWithItsFrameDrawnOnce) {
  static const RECT kOutside{1000, 1000, 1100, 1100};
  struct Case {
    const char* what;
    Handler handler;
    std::function<void(HWND)> dirty;
    bool updateWindow;  // painted by UpdateWindow, else by the message loop
    size_t paints;
  } cases[] = {
      {"frame alone, message loop", Handler::kValidateOnly,
       [](HWND w) { RedrawWindow(w, &kOutside, RDW_INVALIDATE | RDW_FRAME); }, false, 0},
      {"frame alone, UpdateWindow", Handler::kValidateOnly,
       [](HWND w) { RedrawWindow(w, &kOutside, RDW_INVALIDATE | RDW_FRAME); }, true, 0},
      {"client and frame, validated only", Handler::kValidateOnly,
       [](HWND w) { RedrawWindow(w, nullptr, RDW_INVALIDATE | RDW_FRAME); }, false, 1},
      {"client and frame, validated only, UpdateWindow", Handler::kValidateOnly,
       [](HWND w) { RedrawWindow(w, nullptr, RDW_INVALIDATE | RDW_FRAME); }, true, 1},
      {"client and frame, BeginPaint", Handler::kBeginPaint,
       [](HWND w) { RedrawWindow(w, nullptr, RDW_INVALIDATE | RDW_FRAME); }, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    static Handler handler;
    static int paints;
    handler = c.handler;
    paints = 0;
    Hook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
      if (msg != WM_PAINT || handler != Handler::kValidateOnly) return false;
      // Bounded, so that a paint that never ends fails instead of hanging.
      if (++paints > 50) ShowWindow(hwnd, SW_HIDE);
      ValidateRect(hwnd, nullptr);
      *result = 0;
      return true;
    };
    Log().clear();
    c.dirty(h);
    if (c.updateWindow) UpdateWindow(h);
    automation::RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(h)) << "the paints never ended";
    EXPECT_EQ(CountOf(h, WM_PAINT), c.paints);
    EXPECT_EQ(CountOf(h, WM_NCPAINT), 1u) << "the frame is drawn";
    EXPECT_FALSE(HasPendingMessages());
    ShowWindow(h, SW_SHOW);
    Hook() = nullptr;
    automation::RunUntilIdle();
  }
}

}  // namespace
}  // namespace host
