// The message loop, the timer routine, the idle hook and help files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_startup.h"
#include "host/automation.h"
#include "host/automation/script.h"
#include "host/kernel/clock.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/shell_records.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/deferred_calls.h"
#include "platform/frame_window.h"
#include "platform/main_loop.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/text_tables.h"
#include "song/song_layout.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

// Checks the message loop, the idle hook, the modifier keys and the choice of help file against
// process-wide state: message queue, clock, frame window, deferred calls and preferences. The
// fixture brings most of that state to a known start before a test and clears up after it. A loop
// test calls StartFrame first and then RunLoopFor, where a script takes the idle handler's place,
// lets virtual time pass and ends the loop. The tests then read counters such as SelfDrivenTicks,
// or `drained`, which Drain raises.
int drained = 0;
// Has the signature PostCall takes; the argument is ignored, as the count alone shows whether the
// ring was drained.
void Drain(uintptr_t) { ++drained; }

class StartupLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("orvandel-loop-" + std::to_string(::getpid()));
    fs::create_directories(home_);
    // The run's settings folder comes back at the end.
    if (const char* home = std::getenv("ORVANDEL_HOME")) oldHome_ = home;
    ::setenv("ORVANDEL_HOME", home_.c_str(), 1);
    // No key or button an earlier test left held.
    host::ClearInputStateForTesting();
    // Time stays virtual until TearDown, so the tick counts below do not hang on the speed of the
    // machine.
    host::UseVirtualClock();
    host::ResetMessageQueueForTesting();
    ResetStartupForTesting();
    ResetMainLoopForTesting();
    ResetFrameWindowForTesting();
    ResetDeferredCallsForTesting();
    drained = 0;
  }
  void TearDown() override {
    SetPlayingSong(0);
    // Asked for before ResetFrameWindowForTesting; a test that made no frame gets 0 here and skips
    // the call.
    if (host::HWND frame = FrameWindow()) host::DestroyWindow(frame);
    ResetFrameWindowForTesting();
    // The quit the closed frame posted goes with it.
    host::ResetMessageQueueForTesting();
    host::UseRealClock();
    // An ORVANDEL_HOME that was set but empty looks the same as one that was not set: both end up
    // unset.
    if (oldHome_.empty())
      ::unsetenv("ORVANDEL_HOME");
    else
      ::setenv("ORVANDEL_HOME", oldHome_.c_str(), 1);
    fs::remove_all(home_);
  }
  // Runs the loop with a script that lets 200 ms pass and then ends.
  void RunLoopFor(const std::string& text) {
    std::string error;
    std::unique_ptr<host::automation::Script> script = host::automation::Script::Parse(text, &error);
    // A script that does not parse ends this helper, not the calling test, and leaves the idle
    // handler untouched.
    ASSERT_TRUE(script) << error;
    // The script drives the loop in place of the automation, which gets its
    // handler back afterwards.
    host::IdleWaitHandler automation = host::SetIdleWaitHandler(nullptr);
    script->InstallAsIdleHandler();
    RunMessageLoop();
    // Done while `script` still exists, as it is destroyed when this function returns.
    host::SetIdleWaitHandler(std::move(automation));
    // The loop can also end by a quit; this makes sure the script ran to its end, so that the tick
    // counts cover the whole wait.
    EXPECT_TRUE(script->Finished());
  }
  // The frame and everything before it, as the start makes them.
  void StartFrame() {
    FillDocumentTypesAndHooks();
    ASSERT_TRUE(InitWindowSystem());
    ASSERT_NE(CreateFrameWindow(), 0u);
  }
  fs::path home_;
  std::string oldHome_;
};

// One call is posted and the hook runs twice: the second run finds the call still queued, so a
// dialog holds calls back and does not drop them.
TEST_F(StartupLoop, TheIdleHookDrainsTheRingUnlessADialogIsUp) {
  PostCall(Drain, 0);
  {
    ModalDialogScope dialog;
    IdleHook();
    EXPECT_EQ(drained, 0) << "nothing while a modal dialog is up";
  }
  IdleHook();
  EXPECT_EQ(drained, 1);
}

TEST_F(StartupLoop, ModifierKeysAreReadNow) {
  struct Case {
    host::UINT vk;
    int bit;
  };
  // Every key is released before the next is pressed, so the expected value is a single bit and
  // not a sum.
  for (Case c : {Case{host::VK_SHIFT, 0x04}, Case{host::VK_CONTROL, 0x08}, Case{host::VK_MENU, 0x10}}) {
    host::InjectKey(c.vk, true);
    EXPECT_EQ(GetModifierKeys(), c.bit) << c.vk;
    EXPECT_EQ(CurrentModifiers(), c.bit);
    host::InjectKey(c.vk, false);
    EXPECT_EQ(GetModifierKeys(), 0);
  }
  host::InjectMouseButton(1, true, host::POINT{5, 5});
  EXPECT_EQ(GetModifierKeys(), 0x20) << "the right button counts as a modifier";
  host::InjectMouseButton(1, false, host::POINT{5, 5});
}

TEST_F(StartupLoop, WhileTheTopSongPlaysTheLoopDrivesTheTimerRoutineItself) {
  StartFrame();
  host::Addr32 song = host::SpaceAlloc(4096, true);
  ASSERT_NE(song, 0u);
  SongHeaderRef(song).SetPlaying(1);
  SetPlayingSong(song);
  RunLoopFor("wait 200\n");
  // Each 10 ms timer message moves the message time on, and the loop then
  // makes its own call once: about one call per timer period, never more.
  EXPECT_GE(SelfDrivenTicks(), 10);
  // 200 ms at one timer message per 10 ms makes 20 periods; 21 allows one more, and the lower
  // bound accepts half.
  EXPECT_LE(SelfDrivenTicks(), 21);
  // Cleared before the memory is freed, so that no freed address stays registered as the playing
  // song.
  SetPlayingSong(0);
  host::SpaceFree(song);
}

TEST_F(StartupLoop, WhileNothingPlaysTheLoopWaits) {
  StartFrame();
  RunLoopFor("wait 200\n");
  EXPECT_EQ(SelfDrivenTicks(), 0);
  EXPECT_TRUE(host::IsWindowVisible(FrameWindow())) << "the loop shows the frame";
}

TEST_F(StartupLoop, ClosingTheFrameQuits) {
  StartFrame();
  // SendMessageA returns after the window has handled the message, so the quit is already
  // requested on the next line.
  host::SendMessageA(FrameWindow(), host::WM_CLOSE, 0, 0);
  EXPECT_TRUE(QuitRequested());
  RunMessageLoop();  // ends at once
  EXPECT_EQ(SelfDrivenTicks(), 0);
}

TEST_F(StartupLoop, HelpFallsBackToEnglish) {
  struct Case {
    int language;
    const char* file;
  };
  for (Case c : {Case{kLanguageNorwegian, "ORVANDEL  English.HLP"}, Case{kLanguageGerman, "ORVANDEL  English.HLP"},
                 Case{kLanguageEnglish, "ORVANDEL  English.HLP"}}) {
    Preferences().SetLanguage(static_cast<uint8_t>(c.language));
    std::string path = OpenHelp(0);
    EXPECT_EQ(fs::path(path).filename(), c.file) << c.language;
  }
  EXPECT_EQ(fs::path(HelpFilePath(kLanguageNorwegian)).filename(), "ORVANDEL  (reserved).HLP");
  // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
  // \xE7 escape.
  EXPECT_EQ(fs::path(HelpFilePath(kLanguageFrench)).filename(), "ORVANDEL  Fran\xE7" "ais.HLP");
  // The fixture does not reset the preferences, so a test that sets the language clears the record
  // itself.
  ClearPreferencesRecord();
}

TEST_F(StartupLoop, EachHelpModeAsksTheHostForItsCommand) {
  Preferences().SetLanguage(kLanguageEnglish);
  struct Case {
    int mode;
    host::UINT command;
  };
  for (Case c : {Case{0, host::HELP_FINDER}, Case{1, host::HELP_PARTIALKEY}, Case{2, host::HELP_HELPONHELP}}) {
    SCOPED_TRACE(c.mode);
    // Emptied for every mode, so that exactly one request must come from the OpenHelp call below.
    host::ClearShellRecords();
    std::string path = OpenHelp(c.mode);
    std::vector<host::HelpRequest> asked = host::RecordedHelpRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].window, FrameWindow());
    EXPECT_EQ(asked[0].file, path);
    EXPECT_EQ(asked[0].command, c.command);
    if (c.command == host::HELP_PARTIALKEY) {
      EXPECT_NE(asked[0].data, 0u) << "the key's address";
      EXPECT_EQ(asked[0].key, "") << "an empty key: the search dialog";
    } else {
      EXPECT_EQ(asked[0].data, 0u);
    }
  }
  ClearPreferencesRecord();
}

TEST_F(StartupLoop, AnExistingHelpFileOfTheLanguageIsUsed) {
  Preferences().SetLanguage(kLanguageGerman);
  std::string german = HelpFilePath(kLanguageGerman);
  bool made = !FileExists(german);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // OpenHelp looks for it.
  if (made) std::ofstream(german) << "help";
  EXPECT_EQ(OpenHelp(1), german);
  // A file that was there before the test is kept. One made here has to go, or the German case of
  // HelpFallsBackToEnglish could find it.
  if (made) fs::remove(german);
  ClearPreferencesRecord();
}

}  // namespace
}  // namespace orvandel
