// Shared pieces of the drawing-layer tests: a fresh home folder (for the
// WIN.INI entries), a visible window at a chosen display depth made the
// drawing port's window, and pixel reads through the window's DC.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "forms/drawing_objects.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "host/kernel/profile.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "platform/brush_table.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/form_engine_services.h"
#include "platform/main_loop.h"
#include "platform/monitor_functions.h"
#include "platform/offscreen_buffer.h"
#include "platform/periodic_service.h"
#include "platform/screen.h"
#include "platform/window_port.h"
#include "tests/host/window_test_support.h"

namespace orvandel::testing {

class DrawingTest : public host::testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "orvandel-drawing-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    ResetAll();
  }
  void TearDown() override {
    ClosePortWindow();
    ResetAll();
    host::SetDisplayBitsPixel(32);
    host::SetVirtualMonitors({});
    host::SetMultiMonitorEntriesHidden(false);
    if (oldHome_) setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
    WindowTest::TearDown();
  }

  static void ResetAll() {
    ResetOffscreenForTesting();
    FreeFontCache();
    FreeColourBrushes();
    ResetDrawingPortForTesting();
    ResetMonitorFunctionsForTesting();
    ResetFormEngineServicesForTesting();
    ResetWalkContextForTesting();
    SetScreenColourBitsForTesting(32);
    Input() = InputState{};
    // No modifier keys a drag of an earlier test read while they were held
    // (a Shift kept there makes every click select more), and no service
    // tick its last periodic pass left flagged (the meters would step).
    ResetMainLoopForTesting();
    ResetPeriodicService();
    SetMousePollRoutine(nullptr);
    SetMousePollObserver(nullptr);
  }

  // A visible popup window of w x h client pixels at (x, y) on a display of
  // `bits` per pixel, made the port's window.
  host::HWND OpenPortWindow(int w, int h, int bits, int x = 0, int y = 0) {
    host::SetDisplayBitsPixel(bits);
    SetScreenColourBitsForTesting(bits);
    if (!classRegistered_) {
      host::testing_support::RegisterTestClass("OrvandelDrawingTest");
      classRegistered_ = true;
    }
    window_ = host::CreateWindowExA(0, "OrvandelDrawingTest", "", host::WS_POPUP | host::WS_VISIBLE, x, y, w, h, 0,
                                    0, 0, 0);
    saved_ = EnterWindowPort(nullptr, window_, static_cast<int16_t>(bits));
    SetTextColorRgb(kPaletteBlack);
    SetBackColorRgb(kPaletteWhite);
    host::RECT all{0, 0, w, h};
    host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
    return window_;
  }
  void ClosePortWindow() {
    if (!window_) return;
    LeaveWindowPort(saved_);
    host::DestroyWindow(window_);
    window_ = 0;
  }

  // The pixel as the window shows it (RGB).
  static host::COLORREF Pixel(int x, int y) { return host::GetPixel(Port().dc, x, y) & 0x00FFFFFF; }
  // What a colour looks like on the port's DC (the palette's colour at 8 bits).
  static host::COLORREF Shown(host::COLORREF c) { return host::GetNearestColor(Port().dc, 0x02000000u | (c & 0x00FFFFFF)) & 0x00FFFFFF; }
  static host::COLORREF Rgb(int r, int g, int b) { return host::RGB(r, g, b); }
  // Pixels of the box that are not white.
  static int InkIn(int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += Pixel(i, j) != 0x00FFFFFF;
    return n;
  }
  void WriteFontEntry(const char* face) { host::WriteProfileString(kProgramIniSection, "Font", face); }

  host::HWND window_ = 0;
  SavedWindowPort saved_;

 private:
  std::string home_;
  std::optional<std::string> oldHome_;
  bool classRegistered_ = false;
};

// The drawing tests run at both display depths.
class DrawingDepthTest : public DrawingTest, public ::testing::WithParamInterface<int> {};

}  // namespace orvandel::testing
