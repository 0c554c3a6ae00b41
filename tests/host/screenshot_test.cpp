// The composed screen as a PNG: a frame with two MDI children and a floating
// tool window, checked at points computed from the window rectangles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/gdi/pen_brush.h"
#include "host/gdi/png.h"
#include "host/gdi/syscolor.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Builds a window tree, lets it paint, saves the composed screen to a temporary PNG and reads that
// file back to check pixels. Each window class has its own solid background brush, so one pixel at
// a client centre tells which window shows there. ScreenFrameProc takes the MDI client handle from
// gClient, which the test fills in once the client exists and TearDown clears. RunUntilIdle has to
// come before SaveScreenshot so that pending painting is done.
HWND gClient = 0;

// Messages sent while the frame itself is being created arrive with gClient still 0, because the
// client can only be made after its parent.
LRESULT ScreenFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefFrameProcA(hwnd, gClient, msg, wParam, lParam);
}

// A COLORREF keeps red in its low byte, the screenshot keeps blue there: RGB(220, 0, 0) is
// 0x000000DC as a COLORREF and 0x00DC0000 here.
uint32_t Pixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// A client rectangle starts at 0,0, so half of right and bottom is its centre; the screenshot is
// indexed in screen coordinates, hence the conversion.
POINT CentreOfClient(HWND h) {
  RECT c;
  GetClientRect(h, &c);
  POINT p{c.right / 2, c.bottom / 2};
  ClientToScreen(h, &p);
  return p;
}

class ScreenshotPngTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("orvandel-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    RegisterTestClass("ShotFrame", 0, 0, &ScreenFrameProc, CreateSolidBrush(RGB(200, 200, 200)));
    RegisterTestClass("ShotRed", 0, 0, &LoggingMdiChildProc, CreateSolidBrush(RGB(220, 0, 0)));
    RegisterTestClass("ShotGreen", 0, 0, &LoggingMdiChildProc, CreateSolidBrush(RGB(0, 180, 0)));
    RegisterTestClass("ShotBlue", 0, 0, &LoggingProc, CreateSolidBrush(RGB(0, 0, 230)));
  }
  void TearDown() override {
    gClient = 0;
    WindowTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // Turns edges into the position and size WM_MDICREATE wants: {350, 10, 650, 250} becomes x 350,
  // y 10, cx 300, cy 240. The strings and the block are locals, which is enough because
  // SendMessageA returns only after the message is handled.
  HWND NewChild(HWND client, const char* cls, const char* title, RECT r) {
    MessageBlock<MDICREATESTRUCTA> mcs;
    SpaceString c(cls), t(title);
    mcs->szClass = c.addr();
    mcs->szTitle = t.addr();
    mcs->x = r.left;
    mcs->y = r.top;
    mcs->cx = r.right - r.left;
    mcs->cy = r.bottom - r.top;
    return static_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, mcs.lparam()));
  }

  std::filesystem::path dir_;
};

TEST_F(ScreenshotPngTest, FrameChildrenAndFloatingWindowAppearWhereTheirRectanglesSay) {
  SetDesktopColor(0x00102030);
  HWND frame = MakeTopLevel("ShotFrame", "ORVANDEL ", RECT{20, 20, 820, 620});
  MessageBlock<CLIENTCREATESTRUCT> ccs;
  ccs->idFirstChild = 1600;
  RECT fc;
  GetClientRect(frame, &fc);
  HWND client = CreateWindowExA(0, kMdiClientClass, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                fc.right, fc.bottom, frame, 1, 0, ccs.addr());
  gClient = client;
  HWND red = NewChild(client, "ShotRed", "Red", RECT{10, 10, 310, 250});
  HWND green = NewChild(client, "ShotGreen", "Green", RECT{350, 10, 650, 250});
  HWND floating = MakeTopLevel("ShotBlue", "Float", RECT{600, 400, 800, 560},
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_EX_TOOLWINDOW, frame);
  ASSERT_TRUE(red && green && floating);
  automation::RunUntilIdle();

  std::string path = (dir_ / "screen.png").string();
  ASSERT_TRUE(automation::SaveScreenshot(path));
  Surface shot;
  ASSERT_TRUE(ReadSurfacePng(path, &shot));
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 1024);

  auto at = [&](POINT p) { return shot.At(p.x, p.y); };
  EXPECT_EQ(at(CentreOfClient(red)), 0x00DC0000u);
  EXPECT_EQ(at(CentreOfClient(green)), 0x0000B400u);
  EXPECT_EQ(at(CentreOfClient(floating)), 0x000000E6u);
  EXPECT_EQ(shot.At(5, 5), 0x00102030u) << "desktop outside every window";
  EXPECT_EQ(shot.At(1000, 900), 0x00102030u);

  // The floating window stays above the frame where they overlap.
  RECT fr;
  GetWindowRect(floating, &fr);
  RECT frameRect;
  GetWindowRect(frame, &frameRect);
  ASSERT_LT(fr.left, frameRect.right);
  // Halfway between the tool window's left edge and the frame's right edge: (600 + 820) / 2 = 710,
  // which lies inside both windows.
  POINT overlap{(fr.left + frameRect.right) / 2, (fr.bottom + fr.top) / 2 + 10};
  EXPECT_EQ(at(overlap), 0x000000E6u);

  // Captions: the active child's bar has the active colour, the other the
  // inactive one; the frame's caption carries drawn text somewhere along it.
  HWND active = static_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
  HWND inactive = active == red ? green : red;
  // Near the right end of the bar, just below the sizing border; the point must miss title text
  // and buttons for the colour to match exactly.
  auto captionPoint = [](HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{r.right - 60, r.top + GetSystemMetrics(SM_CYFRAME) + 2};
  };
  EXPECT_EQ(at(captionPoint(active)), Pixel(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(at(captionPoint(inactive)), Pixel(GetSysColor(COLOR_INACTIVECAPTION)));

  // Plain bar colour, sampled far right of the text; pixels near the left end that differ from it
  // count as text.
  uint32_t bar = at(POINT{frameRect.right - 120, frameRect.top + GetSystemMetrics(SM_CYFRAME) + 2});
  int textPixels = 0;
  int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  for (int y = frameRect.top + GetSystemMetrics(SM_CYFRAME); y < frameRect.top + captionHeight; ++y)
    for (int x = frameRect.left + 4; x < frameRect.left + 200; ++x) textPixels += shot.At(x, y) != bar ? 1 : 0;
  EXPECT_GT(textPixels, 20) << "the caption text is drawn";
}

}  // namespace
}  // namespace host
