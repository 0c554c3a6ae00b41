// The script commands for menus: menu, menu-id, expect-menu, list-menu.
#include <gtest/gtest.h>

#include "host/automation/menus.h"
#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Gives the scripts a window titled Menus whose bar holds File (Open, Autosave checked, Print
// greyed) and Edit (Undo, a separator, the popup Transform with Legato). Two logs are in play:
// Log() records the window's messages, automation::LogLines() what the script reports.
class MenuScriptTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    automation::ClearLog();
    RegisterTestClass("ScriptMenuWin");
    HMENU bar = CreateMenu(), file = CreatePopupMenu(), edit = CreatePopupMenu(), transform = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_STRING | MF_CHECKED, 102, "&Autosave");
    AppendMenuA(file, MF_STRING | MF_GRAYED, 103, "&Print");
    AppendMenuA(transform, MF_STRING, 212, "&Legato");
    AppendMenuA(edit, MF_STRING, 201, "&Undo\tCtrl+Z");
    AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(edit, MF_POPUP, transform, "&Transform");
    AppendMenuA(bar, MF_POPUP, file, "&File");
    AppendMenuA(bar, MF_POPUP, edit, "&Edit");
    hwnd_ = CreateWindowExA(0, "ScriptMenuWin", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 400, 300, 0, bar, 0,
                            0);
    automation::RunUntilIdle();
    // Drops the messages from creating and showing the window, so the tests see those their script
    // caused.
    Log().clear();
  }
  // The command ids the window received, in order. For a menu command the high word of wParam is
  // 0, so the whole value equals the id.
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (auto& l : Log()) {
      if (l.hwnd == hwnd_ && l.msg == WM_COMMAND) out.push_back(l.wParam);
    }
    return out;
  }
  HWND hwnd_ = 0;
};

TEST_F(MenuScriptTest, ChoosesByPathAndIdAndChecksStates) {
  std::string error;
  auto script = automation::Script::Parse(
      "menu \"Menus\" \"File/Autosave\"\n"
      "expect-menu \"Menus\" \"File/Print\" greyed\n"
      "expect-menu \"Menus\" \"File/Autosave\" checked\n"
      "expect-menu \"Menus\" \"Edit/Undo\" enabled\n"
      "menu-id \"Menus\" 212 keys\n"
      "menu \"Menus\" \"Edit/Undo\" keys\n"
      "list-menu \"Menus\" \"Edit\"\n",
      &error);
  ASSERT_NE(script, nullptr) << error;
  script->RunToEnd();
  EXPECT_FALSE(script->Failed());
  // The checks and the listing send no commands, so the three choices remain. Autosave is still
  // checked after being chosen, since a menu choice sends WM_COMMAND and leaves the mark to the
  // program.
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{102, 212, 201}));
  // Choosing by id logs the path of labels that leads to it. Passed checks log nothing, and the
  // listing shows labels without ampersands, shortcuts in brackets and a popup by its arrow.
  EXPECT_EQ(automation::LogLines(), (std::vector<std::string>{
                                        "menu \"Menus\": chose \"File/Autosave\" (id 102)",
                                        "menu \"Menus\": chose \"Edit/Transform/Legato\" (id 212)",
                                        "menu \"Menus\": chose \"Edit/Undo\" (id 201)",
                                        "  Undo [Ctrl+Z] id 201",
                                        "  -",
                                        "  Transform >",
                                    }));
}

TEST_F(MenuScriptTest, WorksInTheProgramsOwnMessageLoop) {
  std::string error;
  auto script = automation::Script::Parse(
      "menu \"Menus\" \"Edit/Transform/Legato\"\n"
      "menu \"Menus\" \"File/Open...\" keys\n"
      "stop 3\n",
      &error);
  ASSERT_NE(script, nullptr) << error;
  // Hands the script to the loop below instead of RunToEnd(); its last step, stop 3, makes
  // GetMessageA return 0 with 3 as the exit code in wParam.
  script->InstallAsIdleHandler();
  MSG m;
  int loops = 0;
  // The count bounds the loop should the script not get to its stop. A run ended by WM_QUIT leaves
  // that message in m for the checks below.
  while (GetMessageA(&m, 0, 0, 0) && ++loops < 10000) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{212, 101}));
  EXPECT_EQ(automation::LogLines(), (std::vector<std::string>{
                                        "menu \"Menus\": chose \"Edit/Transform/Legato\" (id 212)",
                                        "menu \"Menus\": chose \"File/Open...\" (id 101)",
                                    }));
}

// Parsing checks a command's arguments and gives a null script with the line and reason, so a
// mistake is reported before a step has run.
TEST_F(MenuScriptTest, BadArgumentsStopTheScriptBeforeItStarts) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"menu \"Menus\" \"File/Open...\" sideways\n", "line 1: menu takes mouse or keys, not 'sideways'"},
      {"menu \"Menus\"\n", "line 1: wrong number of arguments for 'menu'"},
      {"menu-id \"Menus\" twelve\n", "line 1: menu-id needs a command id"},
      {"expect-menu \"Menus\" \"File/Print\" purple\n", "line 1: expect-menu takes enabled, greyed, checked or unchecked"},
      {"in \"Menus\" menu \"Menus\" \"File/Open...\"\n", "line 1: 'menu' takes no window"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_EQ(automation::Script::Parse(c.text, &error), nullptr) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(MenuScriptTest, FailuresEndTheScriptWithTheReason) {
  struct Case {
    const char* text;
    const char* failure;
  } cases[] = {
      {"expect-menu \"Menus\" \"File/Autosave\" unchecked\n", "line 1: FAILED: \"File/Autosave\" is checked"},
      {"expect-menu \"Menus\" \"File/Open...\" greyed\n", "line 1: FAILED: \"File/Open...\" is enabled"},
      {"expect-menu \"Menus\" \"File/Nothing\" enabled\n", "line 1: FAILED: no menu item \"File/Nothing\""},
      {"menu \"Menus\" \"File/Print\"\n", "line 1: FAILED: \"File/Print\" is greyed"},
      {"menu \"Nobody\" \"File/Open...\"\n", "line 1: FAILED: no window titled \"Nobody\""},
      {"menu-id \"Menus\" 999\n", "line 1: FAILED: no menu item with id 999"},
      {"list-menu \"Menus\" \"File/Open...\"\n", "line 1: FAILED: \"File/Open...\" is no menu"},
  };
  for (auto& c : cases) {
    std::string error;
    // The extra step shows whether a failed script goes on: its line would then be the last in the
    // log instead of the failure.
    auto script = automation::Script::Parse(std::string(c.text) + "log after\n", &error);
    ASSERT_NE(script, nullptr) << error;
    script->RunToEnd();
    EXPECT_TRUE(script->Failed()) << c.text;
    EXPECT_EQ(script->ExitCode(), 1);
    ASSERT_FALSE(automation::LogLines().empty());
    EXPECT_EQ(automation::LogLines().back(), c.failure);
  }
  // The message log is not cleared between the cases, so this covers them together: the refusals
  // came without a menu loop and without sending a command.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(CountOf(hwnd_, WM_ENTERMENULOOP), 0u);
}

// A window that sets its items' states when a popup opens, as programs do
// in WM_INITMENUPOPUP: the File menu's Print becomes enabled and Open
// greyed, the reverse of how the menu was built.
class MenuScriptOpeningStatesTest : public MenuScriptTest {
 protected:
  // The base SetUp must come first, since the File popup is taken from the window it creates.
  void SetUp() override {
    MenuScriptTest::SetUp();
    file_ = GetSubMenu(GetMenu(hwnd_), 0);
    // Answers WM_INITMENUPOPUP for the File popup and leaves other messages to the usual handling
    // by returning false.
    Hook() = [this](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
      if (h != hwnd_ || msg != WM_INITMENUPOPUP || reinterpret_cast<HMENU>(wParam) != file_) return false;
      EnableMenuItem(file_, 103, MF_BYCOMMAND | MF_ENABLED);
      EnableMenuItem(file_, 101, MF_BYCOMMAND | MF_GRAYED);
      *r = 0;
      return true;
    };
  }
  void TearDown() override {
    // The hook captures this fixture, so it has to go before the window is torn down and the
    // fixture ends.
    Hook() = nullptr;
    MenuScriptTest::TearDown();
  }
  // The popups announced to the window, in order: the popup's handle, then lParam with its
  // position in the parent menu in the low word.
  std::vector<std::pair<WPARAM, LPARAM>> Announced() {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (auto& l : Log()) {
      if (l.hwnd == hwnd_ && l.msg == WM_INITMENUPOPUP) out.emplace_back(l.wParam, l.lParam);
    }
    return out;
  }
  HMENU file_ = 0;
};

TEST_F(MenuScriptOpeningStatesTest, ItemsAreJudgedAsTheOpenMenuShowsThem) {
  std::string error;
  auto script = automation::Script::Parse(
      "expect-menu \"Menus\" \"File/Print\" enabled\n"
      "expect-menu \"Menus\" \"File/Open...\" greyed\n"
      "list-menu \"Menus\" \"File\"\n"
      "menu \"Menus\" \"File/Print\"\n"
      "menu-id \"Menus\" 103 keys\n",
      &error);
  ASSERT_NE(script, nullptr) << error;
  script->RunToEnd();
  EXPECT_FALSE(script->Failed()) << automation::LogLines().back();
  // Print was built greyed, so both choices succeed because its popup was announced, and the item
  // so enabled, first.
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{103, 103}));
  EXPECT_EQ(automation::LogLines(), (std::vector<std::string>{
                                        "  Open... [Ctrl+O] id 101 greyed",
                                        "  Autosave id 102 checked",
                                        "  Print id 103",
                                        "menu \"Menus\": chose \"File/Print\" (id 103)",
                                        "menu \"Menus\": chose \"File/Print\" (id 103)",
                                    }));
}

TEST_F(MenuScriptOpeningStatesTest, AnItemGreyedOnOpeningIsRefusedWithoutAMenuLoop) {
  for (const char* line : {"menu \"Menus\" \"File/Open...\"\n", "menu-id \"Menus\" 101\n"}) {
    std::string error;
    auto script = automation::Script::Parse(line, &error);
    ASSERT_NE(script, nullptr) << error;
    // Cleared for each line, so the counts below belong to one script.
    Log().clear();
    script->RunToEnd();
    EXPECT_TRUE(script->Failed()) << line;
    EXPECT_EQ(automation::LogLines().back(), "line 1: FAILED: \"File/Open...\" is greyed") << line;
    EXPECT_EQ(CountOf(hwnd_, WM_ENTERMENULOOP), 0u) << line;
    // The popup is announced once to find out the item's state; the refusal then comes before a
    // menu loop starts.
    EXPECT_EQ(Announced().size(), 1u) << line;
    // Built enabled again for the next line.
    EnableMenuItem(file_, 101, MF_BYCOMMAND | MF_ENABLED);
  }
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuScriptOpeningStatesTest, TheAnnouncedPopupsAreTheOnesTheMenuLoopOpens) {
  // The popups on a nested path, told before a look, in the loop's order
  // and with the loop's positions.
  automation::AnnounceMenuPath(hwnd_, "Edit/Transform/Legato");
  // Kept as a copy, since the log is cleared before the real menu loop runs for comparison.
  const auto announced = Announced();
  Log().clear();
  EXPECT_EQ(automation::ChooseMenuItem(hwnd_, "Edit/Transform/Legato"), "");
  EXPECT_EQ(Announced(), announced);
  HMENU edit = GetSubMenu(GetMenu(hwnd_), 1);
  // Edit is item 1 of the bar and Transform item 2 of Edit, behind Undo and the separator. The
  // high words are 0, as neither is a system menu.
  EXPECT_EQ(announced, (std::vector<std::pair<WPARAM, LPARAM>>{
                           {static_cast<WPARAM>(edit), MAKELONG(1, 0)},
                           {static_cast<WPARAM>(GetSubMenu(edit, 2)), MAKELONG(2, 0)},
                       }));
  // A greyed popup does not open, so it is not told; nor is an unknown path.
  EnableMenuItem(GetMenu(hwnd_), 1, MF_BYPOSITION | MF_GRAYED);
  Log().clear();
  automation::AnnounceMenuPath(hwnd_, "Edit/Undo");
  automation::AnnounceMenuPath(hwnd_, "View/Zoom");
  EXPECT_TRUE(Announced().empty());
}

TEST_F(MenuScriptOpeningStatesTest, ChoosingAnItemGreyedOnOpeningSaysItIsGreyed) {
  // ChooseMenuItem answers the reason as text and an empty string on success. Open was built
  // enabled and Print greyed, so the results follow the states set on opening.
  EXPECT_EQ(automation::ChooseMenuItem(hwnd_, "File/Open..."), "\"File/Open...\" is greyed");
  EXPECT_EQ(automation::ChooseMenuItem(hwnd_, "File/Print"), "");
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{103}));
}

}  // namespace
}  // namespace host
