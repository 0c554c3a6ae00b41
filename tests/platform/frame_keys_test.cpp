// The keys that open the frame's menu from inside a program window.
#include <gtest/gtest.h>

#include <vector>

#include "host/user/input.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/frame_window.h"
#include "platform/window_commands.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;

std::vector<host::LPARAM> gMenuKeys;
host::LONG gFrameProcedure = 0;
host::LRESULT MenuKeysFrameProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  if (message == host::WM_SYSCOMMAND && (wParam & 0xFFF0) == host::SC_KEYMENU) {
    gMenuKeys.push_back(lParam);
    return 0;
  }
  return host::CallWindowProcA(gFrameProcedure, hwnd, message, wParam, lParam);
}

class FrameKeysTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    gMenuKeys.clear();
    record_ = Plain(0x20080008, 40, 10, 10, 300, 200);
    ASSERT_NE(record_, nullptr);
    automation::RunUntilIdle();
    gFrameProcedure = host::SetWindowLongA(FrameWindow(), host::GWL_WNDPROC, host::WndProcValue(MenuKeysFrameProc));
  }
  void TearDown() override {
    host::SetWindowLongA(FrameWindow(), host::GWL_WNDPROC, gFrameProcedure);
    WindowFixture::TearDown();
  }
  WindowRecord* record_ = nullptr;
};

// Alt pressed and released alone, or F10, asks the frame for its menu
// (SC_KEYMENU without a letter); Alt with a letter asks with that letter.
// Shift or Ctrl alone asks for nothing.
TEST_F(FrameKeysTest, AltAloneAndF10OpenTheFramesMenuFromInsideAWindow) {
  struct Case {
    const char* name;
    std::vector<host::UINT> down;  // pressed in this order, released in reverse
    std::vector<host::LPARAM> menus;
  };
  const Case cases[] = {
      {"Alt alone", {host::VK_MENU}, {0}},
      {"F10", {host::VK_F10}, {0}},
      {"Alt+G", {host::VK_MENU, 'G'}, {'g'}},
      {"Shift alone", {host::VK_SHIFT}, {}},
      {"Ctrl alone", {host::VK_CONTROL}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMenuKeys.clear();
    host::SetFocus(record_->window);
    for (host::UINT key : c.down) automation::KeyDown(key);
    for (auto key = c.down.rbegin(); key != c.down.rend(); ++key) automation::KeyUp(*key);
    automation::RunUntilIdle();
    EXPECT_EQ(gMenuKeys, c.menus);
  }
}

}  // namespace
}  // namespace orvandel
