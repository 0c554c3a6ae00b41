// Songs opened as documents in windows: the fixture brings up the frame
// window with its MDI client, as the program's start does, before any
// document opens, and closes every document and the frame after the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/song_activation.h"
#include "host/automation.h"
#include "host/user/activation.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/child_windows.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/window_manager.h"
#include "platform/window_system_start.h"
#include "platform/window_types.h"
#include "song/documents.h"
#include "tests/platform/song_file_support.h"

namespace orvandel::testing {

class DocumentWindowsFixture : public SongFileFixture {
 protected:
  void SetUp() override {
    SongFileFixture::SetUp();
    ResetWindowing();
    OpenFrame();
  }
  void TearDown() override {
    CloseDocuments();
    CloseFrame();
    SongFileFixture::TearDown();
  }

  // The steps of SetUp and TearDown, for a fixture that resets state of its
  // own between them.
  //
  // Empties the message queue, the automation and every window table; no
  // callback installs itself on the documents.
  void ResetWindowing() {
    host::ResetMessageQueueForTesting();
    host::automation::Reset();
    ResetFrameWindowForTesting();
    ResetDeferredCallsForTesting();
    ResetWindowManagerForTesting();
    ResetEditorWindowsForTesting();
    ResetWindowTypeTemplates();
    ResetDocumentOrderForTesting();
    ResetChildWindowsForTesting();
    ResetDrawingPortForTesting();
    SetDocumentCallbackInstaller(nullptr);
  }
  // The frame window with its MDI client, shown and active, the window
  // classes allocated and the queue run empty; the alerts so far forgotten.
  void OpenFrame() {
    ASSERT_TRUE(InitWindowSystem());
    ASSERT_NE(CreateFrameWindow(), 0u);
    host::MoveWindow(FrameWindow(), 0, 0, 1280, 1000, host::TRUE);
    host::ShowWindow(FrameWindow(), host::SW_SHOWNORMAL);
    host::SetActiveWindow(FrameWindow());
    AllocWindowClasses();
    host::automation::RunUntilIdle();
    alerts().clear();
  }
  // Closes every open document; no song is on top after.
  void CloseDocuments() {
    while (!OpenDocuments().empty()) CloseDocument(OpenDocuments().front());
    TopSong(0);
  }
  // Destroys the windows left and the frame window; the drawing port
  // forgets them.
  void CloseFrame() {
    ResetWindowManagerForTesting();
    if (host::HWND frame = FrameWindow()) host::DestroyWindow(frame);
    ResetFrameWindowForTesting();
    ResetDeferredCallsForTesting();
    // The closed frame posted the quit that ends the program's loop; no loop
    // of this test takes it, and left queued it would end the next modal
    // dialog a later test opens before it shows.
    host::ResetMessageQueueForTesting();
    ResetDocumentOrderForTesting();
    Port().dc = 0;
    Port().window = 0;
  }

  // Writes the fixture's song as a file `name` in the scratch folder and
  // answers its spec.
  DocumentFileSpec SongFile(const std::string& name) {
    WriteBytes(folder_ / name, FileImage(song));
    DocumentFileSpec spec;
    spec.folder = folder_.string() + "/";
    spec.name = name;
    return spec;
  }
  // The one window of `type` (of any document); null when there is none.
  static WindowRecord* WindowOf(uint16_t type) { return FindWindowOfType(type, 0, kFindAnyDocument); }
};

}  // namespace orvandel::testing
