// The frame's quit paths with documents open: a cancelled save question
// keeps the program running and the session from ending.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/idle_poll_neighbours.h"
#include "host/automation/menus.h"
#include "host/user/control_constants.h"
#include "host/user/menu_model.h"
#include "host/user/shell_records.h"
#include "host/user/structs.h"
#include "platform/document_commands.h"
#include "platform/frame_window.h"
#include "platform/menu_bar_tree.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

// Drives the frame window through its messages and commands, then checks the quit request, the
// open documents, the status text, the menu states and the recorded alerts and sounds. Most tests
// run a table of cases through one loop. A save question comes up inside the call under test, so
// its answer is given beforehand with Answer, and alerts() is cleared first so that it counts just
// that call. The quit request, the language and the background state outlive a case, so tests
// reset them or put them back.
class FrameCommandsTest : public WindowFixture {};

TEST_F(FrameCommandsTest, QuitAndSessionEndWaitForEveryDocumentToClose) {
  struct Case {
    bool viaSession;
    int answer;  // 1 Don't save, 2 Cancel
    bool quits;
  } cases[] = {{false, 2, false}, {true, 2, false}, {false, 1, true}, {true, 1, true}};
  for (const Case& c : cases) {
    // The third case leaves the quit request set. Without the reset, the fourth would find it set
    // even if the session's end had requested nothing.
    ResetMainLoopForTesting();
    Document* doc = nullptr;
    ASSERT_EQ(NewDocument(&doc), 0);
    // The changed mark is what brings up the save question; the cleanup below clears it to close
    // without one.
    doc->changed = 1;
    SetActiveDocument(doc);
    alerts().clear();
    Answer(c.answer);
    if (c.viaSession) {
      // The answer to WM_QUERYENDSESSION is the frame's consent: Cancel must give 0, which keeps
      // the session running, and Don't save gives 1.
      EXPECT_EQ(host::SendMessageA(FrameWindow(), host::WM_QUERYENDSESSION, 0, 0), c.quits ? 1 : 0);
    } else {
      EXPECT_EQ(QuitCmd(0), c.quits ? 1 : 0);
    }
    EXPECT_EQ(QuitRequested(), c.quits) << c.viaSession << c.answer;
    EXPECT_EQ(OpenDocuments().empty(), c.quits);
    EXPECT_EQ(alerts().size(), 1u) << "one save question";
    if (!c.quits) {
      // Only a cancelled quit leaves doc open, so the pointer is used in this branch alone. With
      // the mark cleared, the document closes without a question and the next case starts with
      // none open.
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
  // Built as WM_MENUSELECT packs them: the low word of wParam is the item's id, or the position
  // for a popup, the high word holds the flags, and lParam is the menu. A high word of 0xFFFF with
  // no menu means the menu closed. The quit row is repeated before that last row so that there is
  // a text for the closing to clear.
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

// Every command id of a menu and its submenus.
void CollectIds(host::HMENU menu, std::vector<host::UINT>* out) {
  // A submenu adds the ids of its items but not one of its own, and separators are left out
  // because they have no help to find.
  auto items = host::MenuItems(menu);
  if (!items) return;
  for (const auto& item : *items) {
    if (item.submenu) {
      CollectIds(item.submenu, out);
    } else if (!item.separator()) {
      out->push_back(item.id);
    }
  }
}

TEST_F(FrameCommandsTest, EveryMenuItemFindsItsHelpInEveryLanguage) {
  const int languages[] = {kLanguageEnglish, kLanguageGerman, kLanguageFrench, kLanguageDutch, kLanguageNorwegian};
  for (int language : languages) {
    // Texts of the language before must not be carried into this round, so the tables are reset
    // before the new language is set up and the menu tree's texts after it.
    ResetTextTablesForTesting();
    Preferences().SetLanguage(static_cast<uint8_t>(language));
    InitLanguage();
    ResetMenuTreeTextsForTesting(BaseMenuBarTree());
    std::vector<host::UINT> ids;
    CollectIds(MenuBar(), &ids);
    // An almost empty list would let the loop below pass while checking next to nothing.
    ASSERT_GT(ids.size(), 20u);
    // A recent file, an open window and an open document of the Windows menu.
    for (host::UINT id : {1400u, 1403u, 1600u, 1611u, 1800u}) ids.push_back(id);
    for (host::UINT id : ids) {
      const std::string help = MenuHelpText(static_cast<int>(id));
      // The lookup returns a string in any case, so a missing text can be told only by the wording
      // inside it.
      EXPECT_EQ(help.find("Unable to load"), std::string::npos) << "language " << language << " id " << id;
      EXPECT_EQ(help.find(kTextNotFound), std::string::npos) << "language " << language << " id " << id;
    }
  }
  // The last language of the list, Norwegian, is still set here, and these three helps are
  // expected in English all the same.
  EXPECT_EQ(MenuHelpText(1400), "Opens this Document");
  EXPECT_EQ(MenuHelpText(1600), "Activates this Window");
  EXPECT_EQ(MenuHelpText(1800), "Activates this Document");
  EXPECT_TRUE(alerts().empty()) << "no text was missing";
  // Puts English back for the tests that follow, since the language is shared by the whole
  // process.
  ResetTextTablesForTesting();
  Preferences().SetLanguage(static_cast<uint8_t>(kLanguageEnglish));
  InitLanguage();
  ResetMenuTreeTextsForTesting(BaseMenuBarTree());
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
  // The order matters: the one row that refreshes the File menu comes last, because Close stays
  // enabled after it and the rows before expect it greyed.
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
    // The low word of lParam is the popup's position and the high word tells a system menu. The
    // second row differs from the last only in that high word, and Close must stay greyed.
    host::SendMessageA(FrameWindow(), host::WM_INITMENUPOPUP, static_cast<host::WPARAM>(c.popup),
                       host::MAKELONG(static_cast<host::UINT>(c.position), static_cast<host::UINT>(c.system)));
    EXPECT_EQ(Greyed(file, close), !c.refreshesFile) << c.position << " " << c.system;
  }
  // Through the menu loop: Close runs, and the next opening greys it again.
  EXPECT_EQ(host::automation::ChooseMenuItem(FrameWindow(), "File/Close"), "");
  EXPECT_TRUE(OpenDocuments().empty());
  // Opening the menu refreshes it first, and with no document left Close is greyed before it can
  // be chosen.
  EXPECT_EQ(host::automation::ChooseMenuItem(FrameWindow(), "File/Close"), "\"File/Close\" is greyed");
  EXPECT_TRUE(Greyed(file, close));
}

TEST_F(FrameCommandsTest, BarItemsAreSetByCommandId) {
  const host::HMENU file = FileMenuHandle();
  const host::UINT quit = static_cast<host::UINT>(QuitMenuItemId());
  // The item keeps its state from row to row. Between the second and third rows only the greying
  // changes, so the check mark must stay off.
  struct Case {
    bool enable, check;
  } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
  for (const Case& c : cases) {
    EnableMenuItemCmd(static_cast<int>(quit), c.enable);
    CheckMenuItemCmd(static_cast<int>(quit), c.check);
    const host::UINT state = host::GetMenuState(file, quit, host::MF_BYCOMMAND);
    EXPECT_EQ((state & host::MF_GRAYED) != 0, !c.enable);
    EXPECT_EQ((state & host::MF_CHECKED) != 0, c.check);
  }
}

TEST_F(FrameCommandsTest, InTheBackgroundNoMenuCommandRuns) {
  const auto quit = static_cast<host::WPARAM>(QuitMenuItemId());
  // The active row comes last, which also leaves the frame in the foreground for later tests.
  struct Case {
    host::WPARAM active;
    bool quits;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    ResetMainLoopForTesting();
    host::SendMessageA(FrameWindow(), host::WM_ACTIVATEAPP, c.active, 0);
    EXPECT_EQ(FrameInBackground(), c.active == 0);
    host::SendMessageA(FrameWindow(), host::WM_COMMAND, quit, 0);
    EXPECT_EQ(QuitRequested(), c.quits) << c.active;
  }
}

TEST_F(FrameCommandsTest, CloseAllForNewStopsWhenTheUserKeepsASong) {
  // With nothing open there is no question and the close counts as done, so the first row's answer
  // is never used.
  struct Case {
    bool open;
    int answer;  // 1 Don't save, 2 Cancel
    bool closed;
  } cases[] = {{false, 0, true}, {true, 2, false}, {true, 1, true}};
  for (const Case& c : cases) {
    Document* doc = nullptr;
    if (c.open) {
      ASSERT_EQ(NewDocument(&doc), 0);
      doc->changed = 1;
      SetActiveDocument(doc);
      Answer(c.answer);
    }
    alerts().clear();
    EXPECT_EQ(CloseAllForNew(), c.closed);
    EXPECT_EQ(alerts().size(), c.open ? 1u : 0u) << "the save question";
    if (doc && !c.closed) {
      // Opening a file first asks the same question; kept, nothing opens.
      Answer(2);
      // The cancelled question ends the call before a file is needed, so a null spec is enough
      // here.
      EXPECT_EQ(OpenFileSpec(nullptr), kDocCancelled);
      EXPECT_EQ(OpenDocuments().size(), 1u);
      doc->changed = 0;
      EXPECT_EQ(CloseAllDocuments(), 0);
    }
    EXPECT_TRUE(OpenDocuments().empty());
  }
}

TEST_F(FrameCommandsTest, TheProgramSoundIsAResourcePlayedAsynchronouslyWhenTheDeviceIsFree) {
  host::ClearShellRecords();
  PlayProgramSound(129);
  PlayProgramSound(0);  // no resource
  const auto sounds = host::RecordedSoundRequests();
  // Two calls but one record: resource 0 requests no sound.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].resource, 129u);
  EXPECT_EQ(sounds[0].flags, host::SND_RESOURCE | host::SND_ASYNC | host::SND_NOWAIT);
}

// The idle poll's sound and background test are the frame's.
TEST_F(FrameCommandsTest, TheEnginesSoundAndBackgroundStateAreTheFramesOwn) {
  host::ClearShellRecords();
  PlaySystemSound(129);
  const auto sounds = host::RecordedSoundRequests();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].resource, 129u);
  for (bool background : {true, false, true}) {
    host::SendMessageA(FrameWindow(), host::WM_ACTIVATEAPP, background ? 0 : 1, 0);
    EXPECT_EQ(ProgramInBackground(), background);
  }
  // The loop ends in the background, where menu commands do not run, so the frame is brought back
  // to the front.
  host::SendMessageA(FrameWindow(), host::WM_ACTIVATEAPP, 1, 0);
}

TEST_F(FrameCommandsTest, TheStatusBarsPartsFollowTheFramesWidth) {
  for (int width : {640, 900}) {
    host::SendMessageA(FrameWindow(), host::WM_SIZE, 0, host::MAKELPARAM(width, 480));
    host::MessageBlock<std::array<int32_t, 2>> parts(std::array<int32_t, 2>{});
    ASSERT_EQ(host::SendMessageA(StatusBarWindow(), host::SB_GETPARTS, 2, parts.lparam()), 2);
    // The parts are given by their right edges, measured from the frame's width: 580 and 620 at
    // 640, then 840 and 880 at 900.
    EXPECT_EQ((*parts)[0], width - 60);
    EXPECT_EQ((*parts)[1], width - 20);
  }
}

}  // namespace
}  // namespace orvandel::testing
