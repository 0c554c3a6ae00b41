// The script commands for menus: menu, menu-id, expect-menu, list-menu.
#include <gtest/gtest.h>

#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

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
    Log().clear();
  }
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
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{102, 212, 201}));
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
  script->InstallAsIdleHandler();
  MSG m;
  int loops = 0;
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
    auto script = automation::Script::Parse(std::string(c.text) + "log after\n", &error);
    ASSERT_NE(script, nullptr) << error;
    script->RunToEnd();
    EXPECT_TRUE(script->Failed()) << c.text;
    EXPECT_EQ(script->ExitCode(), 1);
    ASSERT_FALSE(automation::LogLines().empty());
    EXPECT_EQ(automation::LogLines().back(), c.failure);
  }
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(CountOf(hwnd_, WM_ENTERMENULOOP), 0u);
}

}  // namespace
}  // namespace host
