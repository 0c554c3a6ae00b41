/*
 * Drives windows through the automation calls and through scripts, and checks what the window
 * procedures receive. Input is queued first and reaches a window only when RunFor, RunUntilIdle, a
 * running script or the program's own message loop lets messages flow, so each test acts, runs and
 * then looks. Results come from the message log, or from a hook that stores what it sees in static
 * variables. Many checks compare times exactly, which relies on the host clock moving only by the
 * waits asked for. The last test has scripts write pictures and reads them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "host/automation/script.h"
#include "host/gdi/png.h"
#include "host/user/drop_files.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class AutomationTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("AutoWin", CS_DBLCLKS);
    a = MakeTopLevel("AutoWin", "Alpha", RECT{100, 100, 400, 300});
    b = MakeTopLevel("AutoWin", "Beta", RECT{500, 100, 700, 300});
    // Lets the messages of creating the windows pass, then empties the log, so the tests count
    // only what they cause themselves.
    automation::RunUntilIdle();
    Log().clear();
  }
  HWND a = 0, b = 0;
};

TEST_F(AutomationTest, ScheduledInputArrivesAtItsDueTime) {
  // Static so that the hook, a lambda without captures, can reach it. It is cleared because it
  // outlives a single run of the test.
  static std::vector<DWORD> downTimes;
  downTimes.clear();
  Hook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    // The class has CS_DBLCLKS, so a second press at the same place 20 ms after the first can
    // arrive as a double click instead of a button-down.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) downTimes.push_back(GetMessageTime());
    return false;
  };
  DWORD start = timeGetTime();
  // Delays are in microseconds, message times in milliseconds. The later click is queued first to
  // show that the due time decides and not the order of the calls: the first 20 ms bring only the
  // click due at 10, the next 20 the one due at 30.
  automation::ClickClient(a, POINT{10, 10}, automation::Button::Left, 30'000);
  automation::ClickClient(a, POINT{10, 10}, automation::Button::Left, 10'000);
  automation::RunFor(20'000);
  EXPECT_EQ(downTimes, (std::vector<DWORD>{start + 10}));
  automation::RunFor(20'000);
  EXPECT_EQ(downTimes, (std::vector<DWORD>{start + 10, start + 30}));
  EXPECT_EQ(timeGetTime(), start + 40);
}

TEST_F(AutomationTest, ListsWindowsWithTheirState) {
  HWND c = CreateWindowExA(0, "AutoWin", "Kid", WS_CHILD | WS_VISIBLE, 1, 2, 30, 40, a, 5, 0, 0);
  ShowWindow(b, SW_MINIMIZE);
  auto list = automation::ListWindows();
  auto find = [&](HWND h) {
    for (auto& w : list) {
      if (w.hwnd == h) return w;
    }
    // A missing window gives an empty record, so the expectations below fail instead of reading
    // something invalid.
    return automation::WindowInfo{};
  };
  EXPECT_EQ(find(a).title, "Alpha");
  EXPECT_EQ(find(a).className, "AutoWin");
  EXPECT_EQ(find(a).rect, (RECT{100, 100, 400, 300}));
  EXPECT_TRUE(find(a).visible);
  EXPECT_EQ(find(c).parent, a);
  EXPECT_EQ(find(c).depth, 1);
  EXPECT_TRUE(find(b).minimized);
  EXPECT_EQ(automation::FindByTitle("Kid"), c);
  EXPECT_EQ(automation::FindByTitle("nobody"), 0u);
  EXPECT_EQ(automation::ActiveWindow(), a);
}

TEST_F(AutomationTest, TypeTextGivesCharactersToTheFocus) {
  static std::string typed;
  typed.clear();
  Hook() = [](HWND, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (msg == WM_CHAR) typed += static_cast<char>(w);
    return false;
  };
  SetFocus(b);
  automation::TypeText("Hi, World!");
  automation::RunUntilIdle();
  EXPECT_EQ(typed, "Hi, World!");
  // "H", "W" and "!" need Shift. A state that is not negative means the key is up again after the
  // text.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(AutomationTest, DropFilesReachesTheAcceptingWindow) {
  // The child lies at 10,10 in `a`, so a drop at 3,4 in the child is 13,14 in `a`, the window that
  // accepts files and gets the message.
  HWND c = CreateWindowExA(0, "AutoWin", "Kid", WS_CHILD | WS_VISIBLE, 10, 10, 30, 40, a, 5, 0, 0);
  automation::DropFiles(c, POINT{3, 4}, {"/tmp/one.zsg"});
  automation::RunUntilIdle();
  EXPECT_EQ(CountOf(a, WM_DROPFILES), 0u);  // nobody accepts files yet
  DragAcceptFiles(a, TRUE);
  static std::vector<std::string> names;
  static POINT where;
  names.clear();
  Hook() = [](HWND, UINT msg, WPARAM w, LPARAM, LRESULT*) {
    if (msg == WM_DROPFILES) {
      HDROP drop = static_cast<HDROP>(w);
      // The index 0xFFFFFFFF asks for the number of files; a null buffer, below, asks for a name's
      // length without its terminator.
      UINT n = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        char buf[64];
        UINT len = DragQueryFileA(drop, i, nullptr, 0);
        EXPECT_EQ(DragQueryFileA(drop, i, buf, sizeof buf), len);
        names.push_back(buf);
      }
      // Four bytes hold three characters and the terminator, so "/tmp/one.zsg" is cut to "/tm".
      char small[4];
      EXPECT_EQ(DragQueryFileA(drop, 0, small, sizeof small), 3u);  // cut, terminated
      EXPECT_EQ(std::string(small), "/tm");
      EXPECT_EQ(DragQueryFileA(drop, n, small, sizeof small), 0u);
      DragQueryPoint(drop, &where);
      // Frees the drop, so the names and the point have to be read before this.
      DragFinish(drop);
    }
    return false;
  };
  automation::DropFiles(c, POINT{3, 4}, {"/tmp/one.zsg", "/tmp/two words.mid"});
  automation::RunUntilIdle();
  EXPECT_EQ(names, (std::vector<std::string>{"/tmp/one.zsg", "/tmp/two words.mid"}));
  POINT cc{13, 14};
  MapWindowPoints(a, a, &cc, 1);
  EXPECT_EQ(where, (POINT{13, 14}));
}

TEST_F(AutomationTest, ScriptParsesAndReportsErrorsWithLineNumbers) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"click 1", "line 1: wrong number of arguments for 'click'"},
      {"click 1 y", "line 1: 'click' needs X Y [left|right|middle]"},
      {"# fine\n\nwait x", "line 3: wait needs milliseconds"},
      {"jump 1 2", "line 1: unknown command 'jump'"},
      {"key ctrl+nothing", "line 1: unknown key 'ctrl+nothing'"},
      {"in \"A\" wait 5", "line 1: 'wait' takes no window"},
      {"log \"open", "line 1: unterminated quote"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(automation::Script::Parse(c.text, &error), nullptr) << c.text;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // The window prefix is kept apart from the command: step 1 has "Alpha" as its window and only
  // "5", "5", "right" as arguments. For `type` the text after the command is kept unsplit.
  auto ok = automation::Script::Parse("wait 10\nin \"Alpha\" click 5 5 right\nkey ctrl+shift+f6\ntype a b\nstop 3\n",
                                      &error);
  ASSERT_NE(ok, nullptr) << error;
  ASSERT_EQ(ok->Steps().size(), 5u);
  EXPECT_EQ(ok->Steps()[1].window, "Alpha");
  EXPECT_EQ(ok->Steps()[1].args, (std::vector<std::string>{"5", "5", "right"}));
  EXPECT_EQ(ok->Steps()[3].rest, "a b");
}

TEST_F(AutomationTest, ScriptDrivesInputWaitsAndChecks) {
  // The timer measures the script's wait: in 55 ms a 10 ms timer fires at 10, 20, 30, 40 and 50,
  // hence five messages below.
  SetTimer(a, 1, 10, nullptr);
  std::string error;
  auto script = automation::Script::Parse(
      "in \"Beta\" click 10 10\n"
      "expect-active \"Beta\"\n"
      "wait 55\n"
      "background\n"
      "foreground\n"
      "list\n"
      "expect-window \"Nope\"\n"
      "log never reached\n",
      &error);
  ASSERT_NE(script, nullptr) << error;
  DWORD start = timeGetTime();
  script->RunToEnd();
  EXPECT_EQ(timeGetTime(), start + 55);
  EXPECT_EQ(CountOf(a, WM_TIMER), 5u);
  EXPECT_EQ(CountOf(b, WM_LBUTTONDOWN), 1u);
  // One message for `background` and one for `foreground`.
  EXPECT_EQ(CountOf(b, WM_ACTIVATEAPP), 2u);
  EXPECT_TRUE(script->Failed());
  EXPECT_EQ(script->ExitCode(), 1);
  auto& log = script->LogLines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "line 7: FAILED: no window titled \"Nope\"");
  bool listed = false;
  for (auto& l : log) listed |= l.find("\"Beta\" AutoWin 500,100 200x200 active") != std::string::npos;
  EXPECT_TRUE(listed);
}

TEST_F(AutomationTest, ScriptAsIdleHandlerFeedsTheProgramsOwnLoop) {
  std::string error;
  auto script = automation::Script::Parse("key a\nwait 20\nkey b\n", &error);
  ASSERT_NE(script, nullptr);
  // From here the script advances whenever GetMessageA would have to wait. The loop below needs no
  // special code, and GetMessageA answers zero once the steps are used up.
  script->InstallAsIdleHandler();
  SetFocus(a);
  DWORD start = timeGetTime();
  // The program's loop: it ends when the script has no more steps.
  MSG m;
  std::vector<std::pair<WPARAM, DWORD>> keys;
  while (GetMessageA(&m, 0, 0, 0)) {
    if (m.message == WM_KEYDOWN) keys.emplace_back(m.wParam, m.time);
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(keys, (std::vector<std::pair<WPARAM, DWORD>>{{'A', start}, {'B', start + 20}}));
  EXPECT_FALSE(script->Failed());
  // Removes the handler, so that waits in later tests do not go to this script.
  SetIdleWaitHandler(nullptr);
}

TEST_F(AutomationTest, ScriptStopEndsWithTheExitCode) {
  std::string error;
  // The number given to `stop` becomes both the quit code and the script's exit code, and the step
  // after it must leave no log line.
  auto script = automation::Script::Parse("stop 4\nlog after\n", &error);
  ASSERT_NE(script, nullptr);
  script->RunToEnd();
  EXPECT_TRUE(automation::QuitSeen());
  EXPECT_EQ(automation::QuitCode(), 4);
  EXPECT_EQ(script->ExitCode(), 4);
  EXPECT_TRUE(script->LogLines().empty());
}

TEST_F(AutomationTest, ModalLoopWithoutInputEndsAtTheWaitLimit) {
  // The limit is in microseconds, and the clock must have moved by exactly that much when
  // GetMessageA gives up.
  automation::SetNestedWaitLimit(50'000);
  int64_t t0 = ClockMicros();
  MSG m;
  // A modal loop with no input at all: GetMessage ends it instead of hanging.
  EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(ClockMicros() - t0, 50'000);
}

}  // namespace
}  // namespace host

namespace host {
namespace {

using namespace testing_support;

class ScreenshotTest : public WindowTest {};

TEST_F(ScreenshotTest, ScriptWritesScreenAndWindowPictures) {
  RegisterTestClass("ShotWin");
  HWND w = MakeTopLevel("ShotWin", "Shot", RECT{10, 20, 110, 80}, WS_POPUP | WS_VISIBLE);
  automation::RunUntilIdle();
  FillWindowArea(w, true, RECT{0, 0, 100, 60}, RGB(0, 255, 0));
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("orvandel-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string screen = (dir / "screen.png").string(), win = (dir / "win.png").string();
  std::string error;
  auto script = automation::Script::Parse("screenshot \"" + screen + "\"\nin \"Shot\" screenshot \"" + win + "\"\n",
                                          &error);
  ASSERT_NE(script, nullptr) << error;
  script->RunToEnd();
  EXPECT_FALSE(script->Failed());
  Surface s, ws;
  ASSERT_TRUE(ReadSurfacePng(screen, &s));
  ASSERT_TRUE(ReadSurfacePng(win, &ws));
  EXPECT_EQ(s.width, 1280);
  // The window covers 10 to 110 across and 20 to 80 down, so screen point 50,50 lies in its green
  // area. The window's own picture starts at its corner and measures 100 by 60.
  EXPECT_EQ(s.At(50, 50), 0x0000FF00u);
  EXPECT_EQ(ws.width, 100);
  EXPECT_EQ(ws.height, 60);
  EXPECT_EQ(ws.At(0, 0), 0x0000FF00u);
  // The path is not checked when parsing; the failure shows only when the step runs and cannot
  // write the file.
  auto bad = automation::Script::Parse("screenshot /nonexistent-folder/x.png\n", &error);
  bad->RunToEnd();
  EXPECT_TRUE(bad->Failed());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace host
