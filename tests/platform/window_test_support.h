// The frame window with its MDI client, a fresh song and the window
// manager's state, for the tests of program windows.  Alerts are recorded
// (alerts()) and answered with their default button.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "host/automation.h"
#include "host/kernel/clock.h"
#include "host/user/activation.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/child_windows.h"
#include "platform/deferred_calls.h"
#include "platform/dialog_window.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/main_loop.h"
#include "platform/port_switching.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "platform/window_system_start.h"
#include "platform/window_types.h"
#include "song/documents.h"
#include "tests/platform/program_start_for_tests.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

class WindowFixture : public EventSongFixture {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("orvandel-windows-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    if (const char* home = std::getenv("ORVANDEL_HOME")) oldHome_ = home;
    ::setenv("ORVANDEL_HOME", home_.c_str(), 1);
    EventSongFixture::SetUp();
    host::ResetMessageQueueForTesting();
    host::automation::Reset();
    // No key or button an earlier test left held (a Shift still down makes
    // every typed letter a capital).
    host::ClearInputStateForTesting();
    ResetProgramStartForTest();
    ResetMainLoopForTesting();
    ResetFrameWindowForTesting();
    ResetDeferredCallsForTesting();
    ResetWindowManagerForTesting();
    ResetEditorWindowsForTesting();
    ResetWindowTypeTemplates();
    ResetDialogWindowForTesting();
    ResetDocumentOrderForTesting();
    ResetPortSwitchingForTesting();
    ResetWindowCommandsForTesting();
    ResetChildWindowsForTesting();
    ResetDrawingPortForTesting();
    FillProgramStartForTest();
    ASSERT_TRUE(InitWindowSystem());
    ASSERT_NE(CreateFrameWindow(), 0u);
    host::ShowWindow(FrameWindow(), host::SW_SHOWNORMAL);
    host::SetActiveWindow(FrameWindow());
    AllocWindowClasses();
    document_.songHandle = 0;
    OpenDocuments().clear();
    SetActiveDocument(nullptr);
    // Start from the same key state in every test.
    host::automation::RunUntilIdle();
    alerts().clear();
  }

  void TearDown() override {
    ResetWindowManagerForTesting();
    ResetDialogWindowForTesting();
    ResetPortSwitchingForTesting();
    ResetWindowCommandsForTesting();
    if (host::HWND frame = FrameWindow()) host::DestroyWindow(frame);
    ResetFrameWindowForTesting();
    ResetDeferredCallsForTesting();
    // The closed frame posted the quit that ends the program's loop; no loop
    // of this test takes it, and left queued it would end the next modal
    // dialog a later test opens (a print job's Save dialog) before it shows.
    host::ResetMessageQueueForTesting();
    OpenDocuments().clear();
    SetActiveDocument(nullptr);
    // The port whole as a new program has it: the colours and pen the last
    // drawing chose (a ruler's grey) would be the next test's first ink.
    ResetDrawingPortForTesting();
    EventSongFixture::TearDown();
    std::filesystem::remove_all(home_);
    // The folder is gone: the tests after this one get the run's back.
    if (oldHome_.empty())
      ::unsetenv("ORVANDEL_HOME");
    else
      ::setenv("ORVANDEL_HOME", oldHome_.c_str(), 1);
  }

  // A plain MDI child (or, with the flags, another kind) with its client
  // rectangle at (x, y) of the MDI client.
  WindowRecord* Plain(uint32_t flags = 0x20080008, int classIndex = 40, int x = 10, int y = 10, int w = 200,
                      int h = 100, const char* title = "plain") {
    return NewWindow(flags, host::RECT{x, y, x + w, y + h}, title, classIndex, kNoSizeLimit, kNoSizeLimit);
  }

  static host::RECT ClientOnScreen(host::HWND hwnd) {
    host::RECT r{};
    host::GetClientRect(hwnd, &r);
    host::POINT p{0, 0};
    host::ClientToScreen(hwnd, &p);
    return host::RECT{p.x, p.y, p.x + r.right, p.y + r.bottom};
  }

  std::filesystem::path home_;
  std::string oldHome_;
  Document document_;
};

}  // namespace orvandel::testing
