// The splash while the program starts: the real start-up in virtual time,
// the screen read at the moment the splash closes, just before the message
// loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_startup.h"
#include "host/automation.h"
#include "host/gdi.h"
#include "host/gdi/bitmap.h"
#include "host/kernel/clock.h"
#include "host/user/ui_events.h"
#include "host/user/window_calls.h"
#include "platform/frame_window.h"
#include "platform/main_loop.h"
#include "platform/song_document_commands.h"
#include "platform/splash.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

// Filled once by the UI listener while WinMain runs and checked after it has returned, when the
// window itself no longer exists.
struct SplashSeen {
  bool seen = false;
  host::Surface screen;
  host::RECT client{};
  host::POINT offset{};  // of the client area in the window's picture
  std::vector<std::string> stepsSoFar;
};

TEST(StartupSplash, TheSplashShowsPictureAndVersionUntilTheLoopStarts) {
  // The process id keeps test processes running at the same time out of each other's directories.
  const fs::path home = fs::temp_directory_path() / ("orvandel-startup-splash-" + std::to_string(::getpid()));
  fs::create_directories(home);
  ::setenv("ORVANDEL_HOME", home.c_str(), 1);
  host::UseVirtualClock();
  // WinMain runs inside the test process, so start-up state kept there is reset before the call.
  ResetStartupForTesting();
  ResetMainLoopForTesting();
  ResetFrameWindowForTesting();
  ResetDocumentCommandsForTesting();

  // Static so that the listener's lambda, which captures nothing, can reach it.
  static SplashSeen splash;
  const int listener = host::AddUiListener([](const host::UiEvent& e) {
    // Only the first matching window is recorded; later destructions leave the record untouched.
    if (e.kind != host::UiEventKind::kWindowDestroyed || splash.seen) return;
    // Both class and title must match, as other windows are destroyed during the run too.
    if (host::WindowClassName(e.hwnd) != "Dialog" || host::WindowText(e.hwnd) != "ORVANDEL ") return;
    splash.seen = true;
    // The window's own picture: by now it is no longer shown on the screen.
    splash.screen = host::automation::WindowImage(e.hwnd);
    if (auto info = host::automation::Info(e.hwnd)) {
      splash.client = info->client;
      // The image includes the window's frame, so picture coordinates need this shift: a rect
      // starting at 100 with a client at 103 gives 3.
      splash.offset = host::POINT{info->client.left - info->rect.left, info->client.top - info->rect.top};
    }
    // Copied at this moment, so that back() is the latest step when the window goes, not the last
    // one of the whole run.
    splash.stepsSoFar = StartupSteps();
  });
  EXPECT_EQ(WinMain(host::kProgramModule, 0, "", 1), 0);
  host::RemoveUiListener(listener);
  fs::remove_all(home);

  // Everything below reads what the listener stored, so the test stops here if it never matched.
  ASSERT_TRUE(splash.seen) << "the start-up showed the splash";
  ASSERT_FALSE(splash.stepsSoFar.empty());
  EXPECT_EQ(splash.stepsSoFar.back(), "splash closed") << "it closes just before the loop";
  EXPECT_EQ(splash.client.right - splash.client.left, kSplashWidth);
  EXPECT_EQ(splash.client.bottom - splash.client.top, kSplashHeight);

  host::Surface picture;
  host::HBITMAP bitmap = host::LoadBitmap(0, host::MAKEINTRESOURCE(kSplashPicture));
  ASSERT_TRUE(host::GetBitmapPixels(bitmap, &picture));
  host::DeleteObject(bitmap);
  const int left = splash.offset.x, top = splash.offset.y;
  // The size is asserted before any pixel is read, so that the sampling stays inside the image.
  ASSERT_GE(splash.screen.width, left + kSplashWidth);
  ASSERT_GE(splash.screen.height, top + kSplashHeight);
  int wrong = 0;
  // Samples every 17th row and 19th column, starting at (3, 2), instead of each pixel.
  for (int y = 2; y < picture.height; y += 17)
    for (int x = 3; x < picture.width; x += 19)
      wrong += (splash.screen.At(left + x, top + y) & 0xFFFFFF) != (picture.At(x, y) & 0xFFFFFF);
  EXPECT_EQ(wrong, 0) << "the picture at the splash's top left";
  int version = 0, status = 0;
  // Scans the 14 text rows, 394 to 407, across the full 400 columns. Each pixel that is not white
  // adds one to the counter for its side of kSplashVersionX.
  for (int y = top + 394; y < top + 408; ++y) {
    for (int x = left; x < left + 400; ++x) {
      const bool ink = (splash.screen.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
      (x >= left + kSplashVersionX ? version : status) += ink;
    }
  }
  EXPECT_GT(version, 10) << "the version at (370, 394)";
  // Zero means that not a single pixel left of the version differs from white.
  EXPECT_EQ(status, 0) << "the start-up's last status text was cleared";
}

}  // namespace
}  // namespace orvandel
