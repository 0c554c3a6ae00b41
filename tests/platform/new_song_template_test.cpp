// File > New and its key: the "AUTOLOAD.ZSG" template beside the program
// opens as an untitled song, except when New is chosen from the menu with
// Ctrl held, which makes an empty song.
#include <gtest/gtest.h>

#include <string>

#include "engine/song_activation.h"
#include "host/automation.h"
#include "host/kernel/folders.h"
#include "host/user/activation.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/child_windows.h"
#include "platform/deferred_calls.h"
#include "platform/document_order.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/key_command_routines.h"
#include "platform/main_loop.h"
#include "platform/menu_items.h"
#include "platform/window_manager.h"
#include "platform/window_system_start.h"
#include "platform/window_types.h"
#include "song/song_block.h"
#include "tests/platform/song_file_support.h"

namespace orvandel::testing {
namespace {

namespace automation = host::automation;

// The left locator the template carries, which a fresh song does not.
constexpr int32_t kTemplateLocator = 0xD20000;

// Runs New against a real frame window and a program folder of its own. The template differs from
// a fresh song in its left locator, so reading that one value from the opened song tells which way
// New went.
class NewSongTemplateTest : public SongFileFixture {
 protected:
  // State left by earlier tests is reset before the window system starts, and the frame must exist
  // before it can be shown and made active. The template is written last, from the fixture's song.
  void SetUp() override {
    SongFileFixture::SetUp();
    host::ResetMessageQueueForTesting();
    automation::Reset();
    ResetFrameWindowForTesting();
    ResetDeferredCallsForTesting();
    ResetWindowManagerForTesting();
    ResetEditorWindowsForTesting();
    ResetWindowTypeTemplates();
    ResetDocumentOrderForTesting();
    ResetChildWindowsForTesting();
    ResetDrawingPortForTesting();
    SetDocumentCallbackInstaller(nullptr);
    ASSERT_TRUE(InitWindowSystem());
    ASSERT_NE(CreateFrameWindow(), 0u);
    host::ShowWindow(FrameWindow(), host::SW_SHOWNORMAL);
    host::SetActiveWindow(FrameWindow());
    AllocWindowClasses();
    automation::RunUntilIdle();
    programFolder_ = folder_ / "program";
    fs::create_directories(programFolder_);
    // The template: the fixture's song with its own left locator.
    ASSERT_NE(SongHeaderRef(song).LeftLocator(), kTemplateLocator);
    SongHeaderRef(song).SetLeftLocator(kTemplateLocator);
    // The locator is kept in both the song header and the display block, so both copies are set to
    // agree.
    SongBlockRef(song).Display().SetLeftLocator(kTemplateLocator);
    templateBytes_ = FileImage(song);
    WriteBytes(programFolder_ / "AUTOLOAD.ZSG", templateBytes_);
    alerts().clear();
  }
  void TearDown() override {
    // A test may end with Ctrl held. The key is released, delivered and read back so that the
    // modifier does not carry over.
    automation::KeyUp(host::VK_CONTROL);
    automation::RunUntilIdle();
    GetModifierKeys();
    while (!OpenDocuments().empty()) CloseDocument(OpenDocuments().front());
    TopSong(0);
    ResetWindowManagerForTesting();
    if (host::HWND frame = FrameWindow()) host::DestroyWindow(frame);
    ResetFrameWindowForTesting();
    ResetDeferredCallsForTesting();
    // The quit the closed frame posted goes with it: left queued it would
    // end a later test's modal dialog before it shows.
    host::ResetMessageQueueForTesting();
    ResetDocumentOrderForTesting();
    Port().dc = 0;
    Port().window = 0;
    SongFileFixture::TearDown();
  }

  // The key event must be delivered before the modifiers are read again, otherwise New would still
  // see the previous Ctrl state.
  static void HoldCtrl(bool held) {
    if (held) {
      automation::KeyDown(host::VK_CONTROL);
    } else {
      automation::KeyUp(host::VK_CONTROL);
    }
    automation::RunUntilIdle();
    GetModifierKeys();
  }
  // File > New chosen from the frame's menu, as WM_COMMAND brings it.
  static void ChooseNew() {
    bool enabled = false;
    // Looks the command up by its menu text, so the test does not depend on an id number. A failed
    // assertion here leaves only this helper, and the calling test goes on.
    const int id = FindMenuItemIdByName(nullptr, "&New", &enabled);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(enabled);
    host::SendMessageA(FrameWindow(), host::WM_COMMAND, static_cast<host::WPARAM>(id), 0);
    automation::RunUntilIdle();
  }

  fs::path programFolder_;
  // The template as written, kept to show at the end that New did not change the file.
  std::vector<uint8_t> templateBytes_;
};

TEST_F(NewSongTemplateTest, CtrlFromTheMenuSkipsTheTemplateAndTheKeyUsesIt) {
  host::ScopedProgramFolderForTesting program(programFolder_.string());
  struct Case {
    const char* how;
    bool fromMenu;
    bool ctrl;
    bool templateOpens;
  };
  // Ctrl matters only on the menu path; the key opens the template either way. The last row
  // repeats the empty song after a template was opened, to catch a locator carried over from it.
  const Case cases[] = {
      {"menu", true, false, true},
      {"menu with Ctrl", true, true, false},
      {"key", false, false, true},
      {"key with Ctrl", false, true, true},
      {"menu with Ctrl again", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HoldCtrl(c.ctrl);
    if (c.fromMenu) {
      ChooseNew();
    } else {
      EXPECT_EQ(DocumentKeyCommand(0), 0);
    }
    // One open document after each round means that the song from the round before was closed and
    // not merely covered.
    ASSERT_EQ(OpenDocuments().size(), 1u) << "New closed the song before";
    Document* document = ActiveDocument();
    ASSERT_NE(document, nullptr);
    const SongPtr opened = ActiveSong();
    ASSERT_TRUE(IsSong(opened));
    EXPECT_EQ(SongHeaderRef(opened).LeftLocator() == kTemplateLocator, c.templateOpens) << "the template's left locator";
    EXPECT_FALSE(DocumentHasFile(document)) << "the song is untitled either way";
  }
  EXPECT_EQ(ReadBytes(programFolder_ / "AUTOLOAD.ZSG"), templateBytes_) << "the template is only read";
}

TEST_F(NewSongTemplateTest, WithoutATemplateNewMakesAnEmptySong) {
  // Removed before the folder override takes effect, so New looks in the right folder and finds no
  // template there.
  fs::remove(programFolder_ / "AUTOLOAD.ZSG");
  host::ScopedProgramFolderForTesting program(programFolder_.string());
  HoldCtrl(false);
  ChooseNew();
  ASSERT_EQ(OpenDocuments().size(), 1u);
  EXPECT_NE(SongHeaderRef(ActiveSong()).LeftLocator(), kTemplateLocator);
  EXPECT_TRUE(alerts().empty()) << "a missing template is no error";
}

// Overrides nest: each puts back the folder it found, so leaving the inner scope gives the outer
// path and not the real one. A path given without a final slash gets one, and a path that has one
// keeps it unchanged.
TEST(ProgramFolderOverrideTest, TheOverrideIsRestoredWhenItGoes) {
  const std::string real = host::ProgramFolder();
  ASSERT_FALSE(real.empty());
  {
    host::ScopedProgramFolderForTesting outer("/tmp/outer");
    EXPECT_EQ(host::ProgramFolder(), "/tmp/outer/");
    {
      host::ScopedProgramFolderForTesting inner("/tmp/inner/");
      EXPECT_EQ(host::ProgramFolder(), "/tmp/inner/");
    }
    EXPECT_EQ(host::ProgramFolder(), "/tmp/outer/");
  }
  EXPECT_EQ(host::ProgramFolder(), real);
}

}  // namespace
}  // namespace orvandel::testing
