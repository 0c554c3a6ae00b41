// The frame's quit paths with documents open: a cancelled save question
// keeps the program running and the session from ending.
#include <gtest/gtest.h>

#include "host/automation/menus.h"
#include "platform/document_commands.h"
#include "platform/menu_items.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

class FrameCommandsTest : public WindowFixture {};

TEST_F(FrameCommandsTest, QuitAndSessionEndWaitForEveryDocumentToClose) {
  struct Case {
    bool viaSession;
    int answer;  // 1 Don't save, 2 Cancel
    bool quits;
  } cases[] = {{false, 2, false}, {true, 2, false}, {false, 1, true}, {true, 1, true}};
  for (const Case& c : cases) {
    ResetMainLoopForTesting();
    Document* doc = nullptr;
    ASSERT_EQ(NewDocument(&doc), 0);
    doc->changed = 1;
    SetActiveDocument(doc);
    alerts().clear();
    Answer(c.answer);
    if (c.viaSession) {
      EXPECT_EQ(host::SendMessageA(FrameWindow(), host::WM_QUERYENDSESSION, 0, 0), c.quits ? 1 : 0);
    } else {
      EXPECT_EQ(QuitCmd(0), c.quits ? 1 : 0);
    }
    EXPECT_EQ(QuitRequested(), c.quits) << c.viaSession << c.answer;
    EXPECT_EQ(OpenDocuments().empty(), c.quits);
    EXPECT_EQ(alerts().size(), 1u) << "one save question";
    if (!c.quits) {
      doc->changed = 0;
      EXPECT_EQ(CloseAllDocuments(), 0);
    }
    EXPECT_TRUE(OpenDocuments().empty());
  }
}

TEST_F(FrameCommandsTest, TheStatusBarShowsTheHelpOfTheItemUnderTheMouse) {
  ASSERT_NE(StatusBarWindow(), 0u);
  const host::UINT quit = static_cast<host::UINT>(QuitMenuItemId());
  const host::UINT undo = host::GetMenuItemID(EditMenuHandle(), 0);
  const host::UINT separator = host::GetMenuItemID(EditMenuHandle(), 1);
  const auto file = static_cast<host::LPARAM>(FileMenuHandle());
  struct Case {
    host::WPARAM wParam;
    host::LPARAM lParam;
    std::string want;
  } cases[] = {
      {host::MAKELONG(quit, 0), file, "Ends the program"},
      {host::MAKELONG(undo, 0), static_cast<host::LPARAM>(EditMenuHandle()), "Undoes the last action"},
      {host::MAKELONG(separator, host::MF_SEPARATOR), static_cast<host::LPARAM>(EditMenuHandle()), ""},
      {host::MAKELONG(0, host::MF_POPUP), static_cast<host::LPARAM>(MenuBar()), ""},
      {host::MAKELONG(quit, 0), file, "Ends the program"},
      {host::MAKELONG(0, 0xFFFF), 0, ""},  // the menu closed
  };
  for (const Case& c : cases) {
    host::SendMessageA(FrameWindow(), host::WM_MENUSELECT, c.wParam, c.lParam);
    EXPECT_EQ(StatusText(), c.want);
    EXPECT_EQ(host::WindowText(StatusBarWindow()), c.want) << "shown in the bar";
  }
}

bool Greyed(host::HMENU menu, host::UINT id) {
  return (host::GetMenuState(menu, id, host::MF_BYCOMMAND) & host::MF_GRAYED) != 0;
}

TEST_F(FrameCommandsTest, OpeningABarMenuRefreshesItsOwnItems) {
  const host::HMENU file = FileMenuHandle();
  const host::HMENU windows = WindowsMenuHandle();
  const host::UINT close = host::GetMenuItemID(file, 2);
  const int windowsPosition = MenuBarBase();
  ASSERT_EQ(host::GetSubMenu(MenuBar(), windowsPosition), windows);
  // Built without a song: Close greyed; a song opens afterwards.
  ASSERT_TRUE(Greyed(file, close));
  Document* doc = nullptr;
  ASSERT_EQ(NewDocument(&doc), 0);
  SetActiveDocument(doc);
  struct Case {
    host::HMENU popup;
    int position;
    int system;
    bool refreshesFile;
  } cases[] = {
      {windows, 0, 0, false},                // not the bar's menu at that position (a submenu counts in its parent)
      {file, 0, 1, false},                   // a system menu
      {windows, windowsPosition, 0, false},  // another bar menu: its own items only
      {file, 0, 0, true},
  };
  for (const Case& c : cases) {
    host::SendMessageA(FrameWindow(), host::WM_INITMENUPOPUP, static_cast<host::WPARAM>(c.popup),
                       host::MAKELONG(static_cast<host::UINT>(c.position), static_cast<host::UINT>(c.system)));
    EXPECT_EQ(Greyed(file, close), !c.refreshesFile) << c.position << " " << c.system;
  }
  // Through the menu loop: Close runs, and the next opening greys it again.
  EXPECT_EQ(host::automation::ChooseMenuItem(FrameWindow(), "File/Close"), "");
  EXPECT_TRUE(OpenDocuments().empty());
  EXPECT_EQ(host::automation::ChooseMenuItem(FrameWindow(), "File/Close"), "\"File/Close\" is greyed");
  EXPECT_TRUE(Greyed(file, close));
}

}  // namespace
}  // namespace orvandel::testing
