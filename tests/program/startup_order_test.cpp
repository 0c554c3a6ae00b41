// The start-up and shutdown order, step for step, and what the start keeps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_startup.h"
#include "engine/engine_start.h"
#include "engine/idle_poll_neighbours.h"
#include "engine/windows/transport_menu_commands.h"
#include "forms/mouse_input.h"
#include "host/automation.h"
#include "host/kernel/clock.h"
#include "host/kernel/folders.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/frame_window.h"
#include "platform/main_loop.h"
#include "platform/screen.h"
#include "platform/song_document_commands.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

// Runs the program's whole life through WinMain in virtual time and compares the steps it recorded
// with a fixed list; further tests call single parts of the start directly: the frame, the command
// line, the document types, the key hook and the memory check. The fixture resets the recorded
// steps, the main loop, the frame and the document commands before a test, as they are shared by
// the process. `answer` and `alerts` belong to the memory test, where Answer replies to alerts in
// the user's place.
int answer = 1;
std::vector<std::string> alerts;
// Returns the button's number counted from 1 in the order of the alert text: with [Proceed|Quit],
// 1 is Proceed and 2 is Quit. The text is kept so that a test can count the alerts and compare
// their wording.
int Answer(int, const std::string& text) {
  alerts.push_back(text);
  return answer;
}

class StartupOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("orvandel-startup-" + std::to_string(::getpid()));
    fs::create_directories(home_);
    if (const char* home = std::getenv("ORVANDEL_HOME")) oldHome_ = home;
    ::setenv("ORVANDEL_HOME", home_.c_str(), 1);
    // Whatever earlier tests of this process left queued or scheduled goes:
    // the loop below ends only once nothing is left to do.
    host::ResetMessageQueueForTesting();
    host::UseVirtualClock();
    ResetStartupForTesting();
    ResetMainLoopForTesting();
    ResetFrameWindowForTesting();
    // The command-line test expects exactly one open request, so those of earlier tests must be
    // gone.
    ResetDocumentCommandsForTesting();
  }
  void TearDown() override {
    // The quit a destroyed frame posted, and the virtual time, stay with
    // this test; the tests after it get the run's settings folder back.
    host::ResetMessageQueueForTesting();
    host::UseRealClock();
    fs::remove_all(home_);
    // Empty also stands for a variable that was not set at all, which is then removed again.
    if (oldHome_.empty())
      ::unsetenv("ORVANDEL_HOME");
    else
      ::setenv("ORVANDEL_HOME", oldHome_.c_str(), 1);
  }
  fs::path home_;
  std::string oldHome_;
};

TEST_F(StartupOrder, StartAndShutdownRunInTheirFixedOrder) {
  // In virtual time without a script the loop ends as soon as nothing is
  // left to do, so the whole life of the program runs here.
  EXPECT_EQ(WinMain(host::kProgramModule, 0, "", 1), 0);
  // Compared as a whole, so a missing, extra or swapped step fails the test. The splash spans the
  // engine's start and closes just before the loop; preferences are written before the engine
  // shuts down, and the frame goes before the screen objects.
  const std::vector<std::string> expected = {
      "hooks and document types",
      "InitWindowSystem",
      "RegisterWindowClasses",
      "InitMemory",
      "InitScreenBrushes",
      "ReadScreenData",
      "memory check",
      "LoadPreferences",
      "UpgradePreferences",
      "window-class table",
      "InitLanguage",
      "InitWindowColors",
      "CreateFrameWindow",
      "splash",
      "ClearDocumentList",
      "StartupEngineStep",
      "ResetInputRing",
      "StartupScreenPort",
      "InitSequencerEngine",
      "LayoutTransportWindow",
      "ClearPendingFieldAction",
      "splash closed",
      "RunMessageLoop",
      "WritePreferences",
      "quit hook",
      "ShutdownSequencerEngine",
      "FreeFontCache",
      "frame destroyed",
      "ReleaseScreenObjects",
  };
  EXPECT_EQ(StartupSteps(), expected);
  EXPECT_FALSE(SequencerEngineStarted()) << "the quit hook shut the engine down";
  EXPECT_EQ(FrameWindow(), 0u) << "the frame is destroyed";
  EXPECT_EQ(AutoloadRuns(), 1) << "no command line and no document: the autoload song";
}

TEST_F(StartupOrder, TheFrameIsARealTopLevelWindowWithTheProductTitle) {
  FillDocumentTypesAndHooks();
  ASSERT_TRUE(InitWindowSystem());
  host::HWND frame = CreateFrameWindow();
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(host::WindowText(frame), "ORVANDEL ");
  EXPECT_EQ(host::WindowClassName(frame), "MdiFrame");
  EXPECT_EQ(host::GetParent(frame), 0u);
  ASSERT_NE(MdiClientWindow(), 0u);
  EXPECT_EQ(host::GetParent(MdiClientWindow()), frame);
  // TearDown destroys no window, so the test does it here, in the same order as the shutdown: the
  // frame first, then the screen objects.
  host::DestroyWindow(frame);
  ReleaseScreenObjects();
}

TEST_F(StartupOrder, TheCommandLineIsKeptAsGivenAndOpened) {
  // The entry gets the name from argv, already split: a '"' is part of it.
  EXPECT_EQ(WinMain(host::kProgramModule, 0, "/music/My \"Song\".ZSG", 1), 0);
  EXPECT_STREQ(CommandLine(), "/music/My \"Song\".ZSG");
  // The name is followed through three places: the kept command line, the request to open a
  // document and the list of paths opened by name. Quotes stripped in any of them would show.
  ASSERT_EQ(DocumentOpenRequests().size(), 1u);
  EXPECT_EQ(DocumentOpenRequests()[0], "/music/My \"Song\".ZSG");
  EXPECT_EQ(PathsOpenedByName(), std::vector<std::string>{"/music/My \"Song\".ZSG"}) << "opened as a hand-over would";
}

TEST_F(StartupOrder, ALongCommandLineIsKeptWhole) {
  // A 128-byte buffer holds 127 characters and the ending zero, so 128 is the first length that
  // such a buffer would cut.
  for (size_t length : {127u, 128u, 200u, 300u, 1000u}) {
    std::string line(length, 'a');
    line[0] = '/';
    line[10] = '"';
    KeepCommandLine(line.c_str());
    EXPECT_EQ(std::string(CommandLine()), line) << length;
  }
}

TEST_F(StartupOrder, DocumentTypesAndFilter) {
  FillDocumentTypesAndHooks();
  const DocumentTypeTable& table = DocumentTypes();
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(table.rows[0].fileType, FileTypeCode(".ZSG"));
  EXPECT_EQ(table.rows[1].fileType, FileTypeCode(".MID"));
  EXPECT_EQ(table.rows[0].open, table.rows[1].open) << "one open routine for both";
  EXPECT_EQ(OpenFileFilter().count, 2);
  EXPECT_STREQ(OpenFileFilter().label, "All suitable files");
  struct Case {
    const char* name;
    uint32_t type;
  };
  // The cases show that letter case does not matter, that a dot in a folder name is no extension
  // (/a.b/noext gives 0), and that a short extension is filled up with a space to four characters:
  // .mp becomes ".MP ".
  const Case cases[] = {{"song.zsg", FileTypeCode(".ZSG")}, {"/a.b/Tune.Mid", FileTypeCode(".MID")},
                        {"/a.b/noext", 0},                   {"x.mp", FileTypeCode(".MP ")}};
  for (const Case& c : cases) EXPECT_EQ(FileTypeOfName(c.name), c.type) << c.name;
}

TEST_F(StartupOrder, TheProgramKeyHookRunsTheKeyAsAKeyCommand) {
  FillDocumentTypesAndHooks();
  ASSERT_NE(Hooks().keyHook, nullptr);
  ResetIdlePollNeighbours();
  // Set to 0 first, so that the key command found afterwards can only come from the hook.
  Input().eventKind = 0;
  bool handled = false;
  Hooks().keyHook('K', &handled);
  EXPECT_EQ(Input().eventKind, kEventKeyCommand) << "a key command in progress";
  EXPECT_FALSE(handled) << "no command has the key: it goes on to the window";
  // Input() is shared and the fixture does not reset it, so the key command is taken back here.
  Input().eventKind = 0;
  ResetIdlePollNeighbours();
}

TEST_F(StartupOrder, QuitInTheMemoryAlertEndsTheStart) {
  alerts.clear();  // counted from this test's start, also when it runs again
  SetAlertObserver(Answer);
  answer = 2;  // Quit
  EXPECT_FALSE(CheckMemoryAtStart(1000, 1000000));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "[3][^0|Result Code = ^1][Proceed|Quit]");
  EXPECT_TRUE(QuitRequested()) << "through the normal quit path";
  // Takes back the quit requested above; otherwise the QuitRequested check after Proceed would
  // still see it.
  ResetMainLoopForTesting();
  answer = 1;  // Proceed, twice
  EXPECT_TRUE(CheckMemoryAtStart(1000, 1000));
  // One alert from the Quit case and two from this call, where both values are low and Proceed
  // lets the check go on to the second.
  EXPECT_EQ(alerts.size(), 3u);
  EXPECT_FALSE(QuitRequested());
  EXPECT_TRUE(CheckMemoryAtStart(102400, 51200));
  EXPECT_EQ(alerts.size(), 3u) << "enough memory: no alert";
  // Without this, Answer would go on replying to the alerts of later tests.
  SetAlertObserver(nullptr);
}

}  // namespace
}  // namespace orvandel
