// The frame's bar built from the base tree, item labels with shortcuts, and
// the merging of a window's local menus (no windows needed: records without
// a window run their walks in the present context).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/user/menu_model.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/key_commands.h"
#include "platform/menu_bar_tree.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "platform/preferences_file.h"
#include "platform/text_tables.h"
#include "platform/window_manager.h"
#include "song/documents.h"

namespace orvandel {
namespace {

// Checks the menu bar by building it from item records and reading the resulting host menus back.
// Local menus go from LocalItem() through LocalBar into a WindowRecord, MergeWindowMenus() puts
// them into the bar, and a merge with nullptr brings the base bar back. Base items are numbered
// from 2000 and a window's own from 3000, and RunMenuCommand() turns such an id into a handler
// call that the test handlers note in menuRan. Menus, preferences, key assignments, language
// tables and the document list are global, so the fixture resets menus, preferences and texts
// around a test, and tests that open documents empty the list themselves.
std::vector<std::string> Texts(host::HMENU menu) {
  std::vector<std::string> out;
  auto items = host::MenuItems(menu);
  if (!items) return out;
  for (const auto& item : *items) out.push_back(item.separator() ? "-" : item.text);
  return out;
}

// The item ids in walk order: a submenu's items stand in its place.
std::vector<host::UINT> Ids(host::HMENU menu) {
  std::vector<host::UINT> out;
  auto items = host::MenuItems(menu);
  if (!items) return out;
  for (const auto& item : *items) {
    // An entry that opens a submenu adds no id of its own, only those below it. A menu with ids
    // 2000 and 2001 around a submenu holding 2002 would be listed as 2000, 2002, 2001 if the
    // numbering did not follow the same walk.
    if (item.submenu) {
      for (host::UINT id : Ids(item.submenu)) out.push_back(id);
    } else {
      out.push_back(item.id);
    }
  }
  return out;
}

// Writes the assignment only; labels already in a menu keep the old key until they are refreshed
// or built again. In modifiers 0x08 is Ctrl, 0x10 is Alt and 0x04 is Shift, so 0x08 | 0x04 reads
// as Ctrl+Shift.
void AssignKey(int command, uint8_t key, uint8_t modifiers, uint8_t flags = 0) {
  KeyAssignmentRef assignment(command);
  assignment.SetKey(key);
  assignment.SetModifiers(modifiers);
  assignment.SetFlags(flags);
}

// Handlers of the local test menus record what menuRan.
std::vector<int> menuRan;
int RecordingCommand(int value) {
  // The menu code also calls handlers to ask about an item, with a high bit added to the value.
  // Such a call gets the answer 1 and leaves no trace: 0x17 is noted as a run, 0x117 is not.
  if (value & 0x300) return 1;
  menuRan.push_back(value);
  return 1;
}
// Answers 0 when asked with 0x100, which makes its item disabled. A real run is noted with 1000
// added, so value 8 would appear as 1008 and could not be mistaken for RecordingCommand.
int DisabledCommand(int value) {
  if (value & 0x100) return 0;
  menuRan.push_back(1000 + value);
  return 1;
}

// kItemAskEnabled has the menu code ask the handler whether the item is enabled; without it
// DisabledCommand would have no say. The text "-" gives a separator, which still takes up an id.
MenuCommandItem LocalItem(const char* text, uint16_t value, MenuHandler handler = RecordingCommand) {
  return MenuCommandItem{SpecItem{kKindMenuEntry | kItemAskEnabled}, handler, Text(text), value};
}

// A local bar of one or two entries.
struct LocalBar {
  std::vector<MenuCommandItem> firstItems, secondItems;
  // These hold pointers to the items above, so the item vectors must not grow or shrink once the
  // constructor has run.
  std::vector<SpecItem*> firstRun, secondRun;
  ButtonItem first{}, second{};
  // Points to first and second inside this same object. A LocalBar must therefore stay where it
  // was constructed, as a copy would still lead to the original's entries.
  std::vector<SpecItem*> entries;
  MenuContainerItem bar{};

  LocalBar(const char* title1, std::vector<MenuCommandItem> items1, const char* title2 = nullptr,
           std::vector<MenuCommandItem> items2 = {})
      : firstItems(std::move(items1)), secondItems(std::move(items2)) {
    // Iterates by reference, because spec() on a copy would give a pointer that dies with the loop
    // step.
    for (auto& item : firstItems) firstRun.push_back(item.spec());
    for (auto& item : secondItems) secondRun.push_back(item.spec());
    // The inner runs are complete before an ItemRun is made of them, and entries is complete
    // before the bar is made, so the tree is put together from the leaves up.
    first = ButtonItem{SpecItem{kKindButton}, ItemRun(firstRun), Text(title1), 0};
    entries.push_back(first.spec());
    // Without a second title the bar has one entry, and items2 is not reachable through the tree.
    if (title2) {
      second = ButtonItem{SpecItem{kKindButton}, ItemRun(secondRun), Text(title2), 0};
      entries.push_back(second.spec());
    }
    bar = MenuContainerItem{SpecItem{kKindMenuBar}, ItemRun(entries), Text(), 0};
  }
  // The pointer leads into this object, so the LocalBar must live as long as a record or a merged
  // bar uses it.
  SpecItem* tree() { return bar.spec(); }
};

class MenuBarTest : public ::testing::Test {
 protected:
  // The preferences are cleared before UseLanguage(), which writes the language into them; the
  // other way round the choice would be lost.
  void SetUp() override {
    InitMemory();
    ClearPreferencesRecord();
    UseLanguage(kLanguageEnglish);
    ResetMenusForTesting();
    menuRan.clear();
  }
  void TearDown() override {
    ResetMenusForTesting();
    ResetTextTablesForTesting();
    ClearPreferencesRecord();
  }
  // The language reaches InitLanguage() through the preferences, so it is stored first. The tables
  // of the previous language are dropped beforehand, which lets one test go through several
  // languages.
  static void UseLanguage(int language) {
    ResetTextTablesForTesting();
    Preferences().SetLanguage(static_cast<uint8_t>(language));
    InitLanguage();
  }
  // Positions count from 0 and shift when local titles are merged: the Windows menu is at 3 in the
  // base bar and at 4 once a window has added one title.
  host::HMENU BarMenu(int position) { return host::GetSubMenu(MenuBar(), position); }
};

TEST_F(MenuBarTest, BaseBarHasTheFiveTitlesAndIdsInWalkOrderFrom2000) {
  ASSERT_NE(BuildMenuBar(), 0u);
  EXPECT_EQ(Texts(MenuBar()), (std::vector<std::string>{"&File", "&Edit", "&Options", "&Windows", "&Help"}));
  // Ids run on across the menus in walk order, separators included.
  host::UINT next = 2000;
  for (int position = 0; position < 5; ++position) {
    // Demands numbering without gaps from one menu to the next. As Ids() leaves out the entries
    // that open submenus, this also shows that such an entry uses up no number.
    for (host::UINT id : Ids(BarMenu(position))) EXPECT_EQ(id, next++) << "menu " << position;
  }
  EXPECT_EQ(FileMenuHandle(), BarMenu(0));
  EXPECT_EQ(EditMenuHandle(), BarMenu(1));
  EXPECT_EQ(WindowsMenuHandle(), BarMenu(3));
  EXPECT_EQ(HelpMenuHandle(), BarMenu(4));
  // The position of the Windows menu, which is where local titles are inserted.
  EXPECT_EQ(MenuBarBase(), 3);
  // Quit is the File menu's last item; the frame puts the recent files before it.
  const std::vector<host::UINT> file = Ids(FileMenuHandle());
  EXPECT_EQ(static_cast<host::UINT>(QuitMenuItemId()), file.back());
  EXPECT_EQ(Texts(FileMenuHandle()).back().substr(0, 5), "&Quit");
  // Walking the tree finds the same ids.
  for (host::UINT id = 2000; id < next; ++id) {
    SpecItem* item = FindMenuItemById(nullptr, static_cast<int>(id));
    ASSERT_NE(item, nullptr) << id;
  }
  // After the loops next is one past the last id in use, so it must not be found.
  EXPECT_EQ(FindMenuItemById(nullptr, static_cast<int>(next)), nullptr);
}

// Answers for the coming alerts, used from the front. Once it is empty an alert gets 1, the Cancel
// answer, so an unexpected question cannot confirm anything.
std::vector<int> gInitializeAnswers;
int AnswerInitializeAlert(int, const std::string&) {
  if (gInitializeAnswers.empty()) return 1;
  const int answer = gInitializeAnswers.front();
  gInitializeAnswers.erase(gInitializeAnswers.begin());
  return answer;
}

// Options > Initialize is a submenu: "all Preferences except Commands"
// resets the general settings after its question, "all Key Commands" every
// key, and the menus show the default keys again.
TEST_F(MenuBarTest, InitializeResetsTheSettingsOrTheKeysFromItsSubmenu) {
  // Loads the defaults first and then changes one key, so that the reset at the end has a visible
  // effect: New goes from Ctrl+Shift+N back to Ctrl+N.
  ReloadDefaultKeys();
  AssignKey(751, 'n', 0x08 | 0x04);  // New: Ctrl+Shift+N
  ASSERT_NE(BuildMenuBar(), 0u);
  const host::HMENU options = BarMenu(2);
  const std::vector<std::string> texts = Texts(options);
  // Fatal, because the lines below index up to texts[13].
  ASSERT_EQ(texts.size(), 14u);
  EXPECT_EQ(texts[5], "&Initialize");
  EXPECT_EQ(texts[9], "&Tempo");
  EXPECT_EQ(texts[10], "&WavePlayer...");
  EXPECT_EQ(texts[11], "Video Player...");
  EXPECT_EQ(texts[12], "Video Player as Float...");
  EXPECT_EQ(texts[13], "Video Settings...");
  auto items = host::MenuItems(options);
  ASSERT_TRUE(items);
  // Options > Tempo: the tempo list, with the key that opens it.
  ASSERT_NE((*items)[9].submenu, 0u);
  EXPECT_EQ(Texts((*items)[9].submenu), (std::vector<std::string>{"Tempo List &Editor...\tCtrl+T"}));
  const host::HMENU submenu = (*items)[5].submenu;
  ASSERT_NE(submenu, 0u);
  EXPECT_EQ(Texts(submenu), (std::vector<std::string>{"all Preferences except Commands", "all Key Commands"}));
  const std::vector<host::UINT> ids = Ids(submenu);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(Texts(FileMenuHandle()).front(), "&New\tCtrl+Shift+N");

  AlertObserver saved = SetAlertObserver(AnswerInitializeAlert);
  // 7 differs from the 1 of a fresh image, so both the cancelled and the confirmed reset can be
  // told apart from no effect.
  Preferences().SetOptionByte326(7);
  gInitializeAnswers = {1};  // Cancel
  RunMenuCommand(nullptr, static_cast<int>(ids[0]));
  EXPECT_EQ(Preferences().OptionByte326(), 7) << "cancelled";
  gInitializeAnswers = {2};
  RunMenuCommand(nullptr, static_cast<int>(ids[0]));
  EXPECT_EQ(Preferences().OptionByte326(), 1) << "a fresh image";
  EXPECT_EQ(Texts(FileMenuHandle()).front(), "&New\tCtrl+Shift+N") << "the keys stay";

  // The queue is empty by now, so an alert here would be answered 1. The File menu is read without
  // another BuildMenuBar(), so the command itself has to refresh the labels.
  RunMenuCommand(nullptr, static_cast<int>(ids[1]));
  EXPECT_EQ(Texts(FileMenuHandle()).front(), "&New\tCtrl+N");
  EXPECT_EQ(KeyAssignmentRef(751).Get().modifiers, 0x08);
  // The observer is global and would otherwise go on answering alerts in later tests.
  SetAlertObserver(saved);
}

TEST_F(MenuBarTest, TitlesAndFileItemsInEveryLanguage) {
  struct Case {
    int language;
    // The texts are single bytes, not UTF-8: \xEA is the circumflexed e in the French title.
    std::vector<std::string> bar;
    std::string first;
  } cases[] = {
      {kLanguageEnglish, {"&File", "&Edit", "&Options", "&Windows", "&Help"}, "&New"},
      {kLanguageGerman, {"&Datei", "&Bearbeiten", "&Optionen", "&Fenster", "&Hilfe"}, "&Neu"},
      {kLanguageFrench, {"&Fichier", "&Edition", "&Options", "F&en\xEAtres", "&Aide"}, "&Nouveau"},
      {kLanguageDutch, {"&Bestand", "Be&werken", "&Opties", "&Vensters", "&Help"}, "&Nieuw"},
      {kLanguageNorwegian, {"&Fil", "&Rediger", "&Valg", "&Vinduer", "&Hjelp"}, "&Ny"},
  };
  for (const Case& c : cases) {
    // The old bar must go before the language changes, as titles are read from the text tables
    // when the bar is built.
    ResetMenusForTesting();
    UseLanguage(c.language);
    ASSERT_NE(BuildMenuBar(), 0u);
    EXPECT_EQ(Texts(MenuBar()), c.bar) << c.language;
    std::string first = Texts(FileMenuHandle()).front();
    // Cuts the shortcut off so that only the wording counts. Without a tab, find() gives npos and
    // substr() keeps the whole label.
    EXPECT_EQ(first.substr(0, first.find('\t')), c.first) << c.language;
  }
}

TEST_F(MenuBarTest, LabelsSkipMarksDropBracketMnemonicsAndAppendTheShortcut) {
  AssignKey(761, 'z', 0x08);         // Undo: Ctrl+Z
  AssignKey(751, 'n', 0x08 | 0x04);  // New: Ctrl+Shift+N
  // The text ends at the first '|' or tab, and a key written in it is ignored: "Undo|^Z|..." shows
  // Ctrl+Z only because command 761 has that key. Handler and value together select the command,
  // so EditMenuCmd with 0 is Undo and DocumentMenuCmd with 0 is New, while RecordingCommand
  // belongs to no command and gets no shortcut. "^0" is replaced, but "^P" stays as written.
  struct Case {
    const char* text;
    MenuHandler handler;
    int value;
    std::string want;
  } cases[] = {
      {"Undo|^Z|Undoes the last action", EditMenuCmd, 0, "Undo\tCtrl+Z"},
      {"\xFB" "Checked item", RecordingCommand, 0, "Checked item"},
      {" \xA0Padded   |x", RecordingCommand, 0, "Padded"},
      {"Datei(&F)|", RecordingCommand, 0, "Datei"},
      {"Keep & and &x", RecordingCommand, 0, "Keep & and &x"},
      {"&About ^0...", HelpMenuCmd, 3, "&About ORVANDEL ..."},
      {"Caret ^P stays", RecordingCommand, 0, "Caret ^P stays"},
      {"Tab\tcut", RecordingCommand, 0, "Tab"},
      {"&New|^N", DocumentMenuCmd, 0, "&New\tCtrl+Shift+N"},
      {"Close", DocumentMenuCmd, 2, "Close"},  // no key assigned
  };
  for (const Case& c : cases) {
    MenuCommandItem item{SpecItem{kKindMenuEntry}, c.handler, Text(c.text), static_cast<uint16_t>(c.value)};
    EXPECT_EQ(MenuItemText(item.spec()), c.want) << c.text;
  }
  // An item without a text reads as a separator.
  MenuCommandItem none{SpecItem{kKindMenuEntry}, RecordingCommand, Text(), 0};
  EXPECT_EQ(MenuItemText(none.spec()), "-");
}

TEST_F(MenuBarTest, LabelsStayInsideTheirBuffer) {
  std::string longText(600, 'x');
  MenuCommandItem item{SpecItem{kKindMenuEntry}, RecordingCommand, Text(longText.c_str()), 0};
  char small[8];
  // The '#' filling makes sure that the seven x's and the terminator after them are written by the
  // call and were not there before.
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(MenuItemText(item.spec(), small, sizeof small), 7u);
  EXPECT_EQ(std::string(small), "xxxxxxx");
  EXPECT_EQ(MenuItemText(item.spec()).size(), kMenuLabelSize - 1);
  // The shortcut is cut at the buffer's end as well.
  AssignKey(761, 'z', 0x08 | 0x10 | 0x04);
  MenuCommandItem undo{SpecItem{kKindMenuEntry}, EditMenuCmd, Text("Undo"), 0};
  // Room for 11 characters and the terminator. "Undo" and the tab take 5, which leaves 6 of
  // "Ctrl+Alt+Shift+Z", so the label ends in "Ctrl+A".
  char buffer[12];
  EXPECT_EQ(MenuItemText(undo.spec(), buffer, sizeof buffer), 11u);
  EXPECT_EQ(std::string(buffer), "Undo\tCtrl+A");
}

TEST_F(MenuBarTest, ShortcutTextsNameModifiersInOrderThenTheKey) {
  struct Case {
    int language;
    // Flag 1 marks key as a virtual key code and 4 marks it as extended; with neither it is a
    // character. So 0x70, which is also the letter p, means F1 when flag 1 is set, and 0x25 is the
    // Left arrow with 5 but keypad 4 with 1.
    uint8_t key, modifiers, flags;
    std::string want;
  } cases[] = {
      {kLanguageEnglish, 'z', 0x08, 0, "Ctrl+Z"},
      {kLanguageEnglish, 's', 0x04 | 0x10 | 0x08, 0, "Ctrl+Alt+Shift+S"},
      {kLanguageEnglish, '1', 0, 0, "1"},
      {kLanguageEnglish, 0x70, 0, 1, "F1"},
      {kLanguageEnglish, 0x7B, 0x08, 1, "Ctrl+F12"},
      // Arrow keys are virtual keys with the extended flag (as the default
      // keys are written); without it the scan code names the keypad key.
      {kLanguageEnglish, 0x25, 0x08 | 0x04, 5, "Ctrl+Shift+Left"},
      {kLanguageEnglish, 0x25, 0, 1, "Num 4"},
      {kLanguageEnglish, '*', 0, 4, "Num-*"},
      {kLanguageEnglish, 8, 0, 0, "Backspace"},
      {kLanguageEnglish, 13, 0, 2, "Enter"},
      {kLanguageEnglish, 32, 0x08, 0, "Ctrl+Space"},
      {kLanguageGerman, 'a', 0x08 | 0x04, 0, "Strg+Umschalt+A"},
      {kLanguageFrench, 'a', 0x04, 0, "Maj+A"},
  };
  for (const Case& c : cases) {
    UseLanguage(c.language);
    // In the raw assignment the key is byte 0, the modifiers byte 1 and the flags byte 5.
    const uint8_t assignment[6] = {c.key, c.modifiers, 0, 0, 0, c.flags};
    char buffer[40] = "";
    EXPECT_EQ(AppendShortcutText(buffer, sizeof buffer, assignment), c.want.size());
    EXPECT_EQ(std::string(buffer), c.want);
  }
  // Appends to what is there, bounded.
  UseLanguage(kLanguageEnglish);
  // 0x1C is 0x08 | 0x10 | 0x04, all three modifiers.
  const uint8_t ctrlAltShift[6] = {'q', 0x1C, 0, 0, 0, 0};
  char buffer[10] = "Go\t";
  // The result is the length of the whole text, not of the added part: 3 characters of "Go" and
  // the tab plus 6 of the shortcut make 9, and the tenth byte holds the terminator.
  EXPECT_EQ(AppendShortcutText(buffer, sizeof buffer, ctrlAltShift), 9u);
  EXPECT_EQ(std::string(buffer), "Go\tCtrl+A");
}

TEST_F(MenuBarTest, UndoItemShowsTheLabelATabAndTheAssignedKey) {
  AssignKey(761, 'z', 0x08);
  ASSERT_NE(BuildMenuBar(), 0u);
  EXPECT_EQ(Texts(EditMenuHandle()).front(), "&Undo\tCtrl+Z");
  // The new text is cut at '|' like any other label, and the assigned key is added again.
  SetUndoMenuText("Undo Delete|x");
  EXPECT_EQ(Texts(EditMenuHandle()).front(), "Undo Delete\tCtrl+Z");
  // Relabelling after a key change reaches only the items of that command.
  AssignKey(761, 'u', 0x10);
  AssignKey(762, 'x', 0x08);
  // Both keys have changed by now, but only Cut is refreshed, so Undo goes on showing Ctrl+Z
  // although its key is already Alt+U.
  RefreshMenuTexts(762);
  std::vector<std::string> edit = Texts(EditMenuHandle());
  EXPECT_EQ(edit[0], "Undo Delete\tCtrl+Z");
  EXPECT_EQ(edit[2], "Cu&t\tCtrl+X");
  // With 0 the refresh is not limited to one command. It takes the wording from the item again, so
  // the text set by SetUndoMenuText() gives way to "&Undo".
  RefreshMenuTexts(0);
  EXPECT_EQ(Texts(EditMenuHandle())[0], "&Undo\tAlt+U");
}

TEST_F(MenuBarTest, AnUndoTextThatCarriesItsKeyShowsTheAssignedKeyOnce) {
  AssignKey(761, 'z', 0x08);
  ASSERT_NE(BuildMenuBar(), 0u);
  // Whatever follows the tab is replaced by the assigned key: "Undo Cut" with Alt+Q shows Ctrl+Z.
  // Adding the key without cutting there would show it twice. A leading space is kept here.
  struct Case {
    const char* text;
    const char* want;
  } withKeys[] = {
      {" Undo Tie Objects\tCtrl+Z", " Undo Tie Objects\tCtrl+Z"},
      {"Undo Cut\tAlt+Q", "Undo Cut\tCtrl+Z"},
      {"Undo Paste\t", "Undo Paste\tCtrl+Z"},
      {"\tCtrl+Z", "\tCtrl+Z"},
  };
  for (const Case& c : withKeys) {
    SetUndoMenuText(c.text);
    EXPECT_EQ(Texts(EditMenuHandle()).front(), c.want) << c.text;
    // The stored text stays as it was passed in, with its own key; only the label is rewritten.
    EXPECT_STREQ(UndoMenuText(), c.text);
  }
}

// Which bar entries are greyed, in bar order.
std::vector<bool> GreyedEntries() {
  std::vector<bool> out;
  auto items = host::MenuItems(MenuBar());
  // Without a bar the list is empty, which matches none of the expected lists and so fails the
  // comparison.
  if (!items) return out;
  for (const auto& item : *items) out.push_back(item.grayed());
  return out;
}

TEST_F(MenuBarTest, TheDocumentEntriesFollowWhetherADocumentIsActive) {
  ASSERT_NE(BuildMenuBar(), 0u);
  // "&Edit " joins the base Edit menu despite its trailing space, and only "&Local" adds an entry,
  // which makes six.
  LocalBar local("&Edit ", {LocalItem("One", 1)}, "&Local", {LocalItem("Two", 2)});
  WindowRecord record;
  record.localMenuBar = local.tree();
  MergeWindowMenus(&record);
  ASSERT_EQ(Texts(MenuBar()), (std::vector<std::string>{"&File", "&Edit", "&Options", "&Local", "&Windows", "&Help"}));
  Document first, second;
  OpenDocuments() = {&first, &second};
  // Starts with a document active, so that the first step is a real change to none.
  SetActiveDocument(&first);
  const std::vector<bool> none(6, false);
  // File, Windows and Help stay; the entries between File and Windows,
  // the window's own ones included, go grey with no document.
  const std::vector<bool> greyed = {false, true, true, true, false, false};
  // The steps build on each other: what a step tests depends on the document the step before left
  // active, so their order matters.
  struct Step {
    Document* activate;
    std::vector<bool> want;
  } steps[] = {
      {nullptr, greyed},   // some document to none
      {nullptr, greyed},   // none to none: no change
      {&second, none},     // none to some
      {&first, none},      // between documents: no change
      {nullptr, greyed},
      {&first, none},
  };
  int n = 0;
  for (const Step& step : steps) {
    ActivateDocument(step.activate);
    EXPECT_EQ(ActiveDocument(), step.activate) << "step " << n;
    EXPECT_EQ(GreyedEntries(), step.want) << "step " << n;
    ++n;
  }
  // A document not in the list leaves the bar as it is.
  ActivateDocument(nullptr);
  // It is missing from OpenDocuments(), so activating it must leave no document active.
  Document stranger;
  ActivateDocument(&stranger);
  EXPECT_EQ(ActiveDocument(), nullptr);
  EXPECT_EQ(GreyedEntries(), greyed);
  // The record and the documents are locals while the bar and the document list are global, so
  // both are let go before the test returns.
  MergeWindowMenus(nullptr);
  ResetDocumentsForTesting();
}

// A bar built afresh or merged again keeps the greying of its document
// entries: grey while no document is active, enabled with one.
TEST_F(MenuBarTest, RebuiltBarsKeepTheDocumentGreying) {
  LocalBar local("&Edit ", {LocalItem("One", 1)}, "&Local", {LocalItem("Two", 2)});
  WindowRecord record;
  record.localMenuBar = local.tree();
  Document document;
  OpenDocuments() = {&document};
  struct Case {
    const char* rebuild;
    bool withDocument;
    std::vector<bool> want;
  };
  // In bar order: Edit and Options are grey, File, Windows and Help are not. The next list has the
  // window's own entry as a fourth one, grey as well.
  const std::vector<bool> baseGreyed = {false, true, true, false, false};
  const std::vector<bool> localGreyed = {false, true, true, true, false, false};
  const Case cases[] = {
      {"fresh bar", false, baseGreyed},
      {"fresh bar", true, std::vector<bool>(5, false)},
      {"window merged", false, localGreyed},
      {"window merged", true, std::vector<bool>(6, false)},
      {"window left", false, baseGreyed},
      {"window left", true, std::vector<bool>(5, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rebuild) + (c.withDocument ? ", a document" : ", no document"));
    ResetMenusForTesting();
    ASSERT_NE(BuildMenuBar(), 0u);
    // Done before the bar is destroyed. No document change follows the rebuild, so the new bar has
    // to look up the active document itself.
    ActivateDocument(c.withDocument ? &document : nullptr);
    // The bar goes and comes back, as when the frame's menu is made again.
    host::DestroyMenu(MenuBar());
    ASSERT_NE(BuildMenuBar(), 0u);
    // "window left" merges too and then takes the merge back, so it ends with the base entries but
    // by another path than "fresh bar".
    if (std::string(c.rebuild) != "fresh bar") MergeWindowMenus(&record);
    if (std::string(c.rebuild) == "window left") MergeWindowMenus(nullptr);
    EXPECT_EQ(GreyedEntries(), c.want);
    MergeWindowMenus(nullptr);
  }
  ActivateDocument(nullptr);
  ResetDocumentsForTesting();
}

TEST_F(MenuBarTest, LocalEditShowsOnlyItsItemsAndDeactivationBringsTheBaseBack) {
  ASSERT_NE(BuildMenuBar(), 0u);
  const std::vector<std::string> baseEdit = Texts(EditMenuHandle());
  const std::vector<host::UINT> baseIds = Ids(EditMenuHandle());
  const std::vector<std::string> baseFile = Texts(FileMenuHandle());
  // Counted with the base bar built and nothing merged, the state each round returns to.
  const size_t menusBefore = host::LiveMenuCount();

  LocalBar local("&Edit ", {LocalItem("Local One", 1), LocalItem("-", 0), LocalItem("Local Two", 2)});
  WindowRecord record;
  record.localMenuBar = local.tree();
  // Goes round three times because a base item lost or doubled while the local ones are shown
  // would add up and show in a later round.
  for (int round = 0; round < 3; ++round) {
    MergeWindowMenus(&record);
    EXPECT_EQ(Texts(EditMenuHandle()), (std::vector<std::string>{"Local One", "-", "Local Two"}));
    // Local ids begin at 3000, and the separator takes 3001.
    EXPECT_EQ(Ids(EditMenuHandle()), (std::vector<host::UINT>{3000, 3001, 3002}));
    EXPECT_EQ(Texts(FileMenuHandle()), baseFile);
    EXPECT_EQ(MergedMenusWindow(), &record);
    MergeWindowMenus(nullptr);
    EXPECT_EQ(Texts(EditMenuHandle()), baseEdit) << "round " << round;
    EXPECT_EQ(Ids(EditMenuHandle()), baseIds);
    EXPECT_EQ(MergedMenusWindow(), nullptr);
  }
  EXPECT_EQ(host::LiveMenuCount(), menusBefore) << "no holding menu is left behind";
}

TEST_F(MenuBarTest, OtherLocalTitlesSitBeforeWindowsAndNothingStaleRemains) {
  ASSERT_NE(BuildMenuBar(), 0u);
  const size_t fileCount = Texts(FileMenuHandle()).size();
  const size_t menusBefore = host::LiveMenuCount();
  // The first bar mixes a title of its own with one the base bar has, so one becomes a new entry
  // and the other extends a base menu. The trailing spaces do not appear in the bar.
  LocalBar first("&Track ", {LocalItem("Track A", 1)}, "&File", {LocalItem("Export Track", 2)});
  LocalBar second("&Score ", {LocalItem("Score A", 3)}, "&Layout ", {LocalItem("Layout A", 4)});
  WindowRecord one, two;
  one.localMenuBar = first.tree();
  two.localMenuBar = second.tree();

  MergeWindowMenus(&one);
  EXPECT_EQ(Texts(MenuBar()), (std::vector<std::string>{"&File", "&Edit", "&Options", "&Track", "&Windows", "&Help"}));
  EXPECT_EQ(MenuBarBase(), 4);
  // A local "&File" joins the File menu after a separator.
  std::vector<std::string> file = Texts(FileMenuHandle());
  // Two more than before: the separator and the one local item.
  ASSERT_EQ(file.size(), fileCount + 2);
  EXPECT_EQ(file[fileCount], "-");
  EXPECT_EQ(file[fileCount + 1], "Export Track");

  for (int round = 0; round < 2; ++round) {
    // Goes from one window straight to the other with no merge of nullptr between, so the call
    // itself has to remove the earlier window's entries, including the one added to File.
    MergeWindowMenus(&two);
    EXPECT_EQ(Texts(MenuBar()),
              (std::vector<std::string>{"&File", "&Edit", "&Options", "&Score", "&Layout", "&Windows", "&Help"}));
    EXPECT_EQ(Texts(FileMenuHandle()).size(), fileCount);
    EXPECT_EQ(Texts(BarMenu(4)), (std::vector<std::string>{"Layout A"}));
    // Ids run on across the local entries: "Score A" has 3000, so "Layout A" gets 3001.
    EXPECT_EQ(Ids(BarMenu(4)), (std::vector<host::UINT>{3001}));
    MergeWindowMenus(&one);
    EXPECT_EQ(Texts(MenuBar()),
              (std::vector<std::string>{"&File", "&Edit", "&Options", "&Track", "&Windows", "&Help"}));
  }
  MergeWindowMenus(nullptr);
  EXPECT_EQ(Texts(MenuBar()), (std::vector<std::string>{"&File", "&Edit", "&Options", "&Windows", "&Help"}));
  EXPECT_EQ(Texts(FileMenuHandle()).size(), fileCount);
  EXPECT_EQ(host::LiveMenuCount(), menusBefore);
}

TEST_F(MenuBarTest, ChosenIdsRunTheirHandlerWithTheValueAndMissesRunNothing) {
  LocalBar local("&Track ", {LocalItem("A", 5), LocalItem("-", 0), LocalItem("B", 0x17)}, "&More ",
                 {LocalItem("C", 9)});
  WindowRecord record;
  record.localMenuBar = local.tree();
  struct Case {
    int id;
    std::vector<int> want;
  } cases[] = {{3000, {5}}, {3001, {}}, {3002, {0x17}}, {3003, {9}}, {3004, {}}, {2999, {}}};
  // The ids follow the walk: A is 3000, the separator 3001, B 3002, and C in the second entry
  // 3003. The separator and the ids on either side of that range run nothing. No bar is built, as
  // the lookup works on the record's tree.
  for (const Case& c : cases) {
    menuRan.clear();
    RunMenuCommand(&record, c.id);
    EXPECT_EQ(menuRan, c.want) << c.id;
  }
  // Lookups walk the same ids.
  EXPECT_EQ(FindMenuItemById(&record, 3003), local.secondItems[0].spec());
  EXPECT_EQ(FindMenuItemByText(&record, "B"), local.firstItems[2].spec());
  EXPECT_EQ(FindMenuItemByText(&record, "Nothing"), nullptr);
}

TEST_F(MenuBarTest, StatesFollowTheHandlersAndTheSetters) {
  LocalBar local("&Mode ", {LocalItem("One", 1), LocalItem("Two", 2), LocalItem("Off", 3, DisabledCommand)});
  WindowRecord record;
  record.localMenuBar = local.tree();
  ASSERT_NE(BuildMenuBar(), 0u);
  MergeWindowMenus(&record);
  // The one local title sits at position 3, just before Windows.
  const host::HMENU mode = BarMenu(3);
  // Reads the host menu anew at each call, since a list taken once would not show later updates.
  auto items = [&] { return *host::MenuItems(mode); };
  EXPECT_TRUE(items()[2].disabled()) << "asked at the build";

  // Selects by handler and by value, here the item "Two"; UpdateMenuStates() then brings the state
  // into the host menu.
  SetMenuItemsState(local.tree(), RecordingCommand, 2, 2);
  UpdateMenuStates(&record, 3);
  EXPECT_FALSE(items()[0].checked());
  EXPECT_TRUE(items()[1].checked());
  // 0x8000 matches whatever value an item has, so both RecordingCommand items are checked, and
  // "Off" is left out because of its handler.
  SetMenuItemsState(local.tree(), RecordingCommand, 0x8000, 1);
  UpdateMenuStates(&record, -1);
  EXPECT_TRUE(items()[0].checked());
  EXPECT_TRUE(items()[1].checked());
  EXPECT_FALSE(items()[2].checked()) << "another handler";
  // A null handler matches whatever handler an item has, so value 1 alone picks "One", while "Two"
  // keeps its check.
  SetMenuItemsState(local.tree(), nullptr, 1, 0);
  UpdateMenuStates(&record, 3);
  EXPECT_FALSE(items()[0].checked());
  EXPECT_TRUE(items()[1].checked());

  // Base items: an unbuilt command answers disabled, Quit is enabled.
  UpdateMenuStates(nullptr, 0);
  auto file = *host::MenuItems(FileMenuHandle());
  EXPECT_FALSE(file.back().disabled());
  EXPECT_TRUE(file[3].disabled()) << "Save";
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

TEST_F(MenuBarTest, ItemsAreFoundByTheirNameAndRunOnlyWhenEnabled) {
  // The separator counts in the numbering, so "&Copy" is 3002 and "Paste", in the second entry,
  // 3003.
  LocalBar local("&Track ", {LocalItem("Cu&t", 7), LocalItem("-", 0), LocalItem("&Copy", 8, DisabledCommand)},
                 "&More ", {LocalItem("Paste", 9)});
  WindowRecord record;
  record.localMenuBar = local.tree();
  struct Case {
    const char* name;
    int id;
    bool enabled;
    std::vector<int> ran;
  } cases[] = {
      {"Cut", 3000, true, {7}},     // '&' left out on both sides
      {"C&ut", 3000, true, {7}},
      {"Copy", 3002, false, {}},    // there, but its handler disables it
      {"Paste", 3003, true, {9}},   // in the second entry
      {"Clear", 0, false, {}},
      {"-", 0, false, {}},          // separators are no items
  };
  for (const Case& c : cases) {
    menuRan.clear();
    // Starts as the opposite of the expected answer, so the call must write it even when no item
    // is found.
    bool enabled = !c.enabled;
    EXPECT_EQ(FindMenuItemIdByName(&record, c.name, &enabled), c.id) << c.name;
    EXPECT_EQ(enabled, c.enabled) << c.name;
    // True only when the handler was really run; for "Copy" it is false although the item has an
    // id.
    EXPECT_EQ(RunMenuItemNamed(&record, c.name), !c.ran.empty()) << c.name;
    EXPECT_EQ(menuRan, c.ran) << c.name;
  }
}

TEST_F(MenuBarTest, EditItemsAreKnownByValueOrByTheirName) {
  ASSERT_NE(BuildMenuBar(), 0u);
  LocalBar local("&Edit ", {LocalItem("&Copy", 1), LocalItem("Paste", 2), LocalItem("Legato", 3)});
  // Base Edit items are known by their command value: host position 7 gives 5, as positions also
  // count separators. The local ones have a foreign handler and are known by name, so "&Copy"
  // gives 2 although its value is 1. "Legato" and Quit match neither way and give -1.
  struct Case {
    SpecItem* item;
    int code;
  } cases[] = {
      {FindMenuItemById(nullptr, static_cast<int>(host::GetMenuItemID(EditMenuHandle(), 0))), 0},
      {FindMenuItemById(nullptr, static_cast<int>(host::GetMenuItemID(EditMenuHandle(), 7))), 5},
      {local.firstItems[0].spec(), 2},
      {local.firstItems[1].spec(), 3},
      {local.firstItems[2].spec(), -1},
      {FindMenuItemById(nullptr, QuitMenuItemId()), -1},
  };
  for (const Case& c : cases) {
    // Fatal, so that a failed lookup stops the test before the null item is passed on.
    ASSERT_NE(c.item, nullptr);
    EXPECT_EQ(EditItemIndex(c.item), c.code) << MenuItemText(c.item);
  }
}

}  // namespace
}  // namespace orvandel
