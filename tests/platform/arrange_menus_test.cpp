// The arrange window's local menus: the tree built from the entry tables in
// each language, the menus joining the bar while an arrange window is in
// front, and chosen items running their commands in that window.
#include "platform/arrange_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/user/menu_model.h"
#include "platform/key_commands.h"
#include "platform/local_menus.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "platform/window_manager.h"
#include "song/arrange_functions.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/undo.h"
#include "tests/platform/window_test_support.h"
#include "tests/song/bar_positions.h"

namespace orvandel {
namespace {

using orvandel::testing::kBar;

// Separators come out as "-". A handle that yields no items gives an empty list, so a missing
// submenu shows up as a size mismatch and not as a crash.
std::vector<std::string> Texts(host::HMENU menu) {
  std::vector<std::string> out;
  auto items = host::MenuItems(menu);
  if (!items) return out;
  for (const auto& item : *items) out.push_back(item.separator() ? "-" : item.text);
  return out;
}

// One title of the bar with its items. The pointers lead into the menu tree itself, so collect
// them again after UseLanguage has reset it.
struct Entry {
  std::string title;
  std::vector<SpecItem*> items;
};
std::vector<Entry> EntriesOf(SpecItem* bar) {
  std::vector<Entry> out;
  for (SpecItem* entry : As<MenuContainerItem>(bar)->children) {
    ButtonItem* button = As<ButtonItem>(entry);
    // A label may have no text at all, and building a std::string from a null pointer is
    // undefined, so null becomes "".
    Entry e{button->label.c_str() ? button->label.c_str() : "", {}};
    for (SpecItem* item : button->menu) e.items.push_back(item);
    out.push_back(std::move(e));
  }
  return out;
}

// The order matters: the language must be stored before InitLanguage reads it, and the menus are
// reset last so that the next ArrangeLocalMenuBar builds its labels from the new texts.
void UseLanguage(int language) {
  ResetTextTablesForTesting();
  Preferences().SetLanguage(static_cast<uint8_t>(language));
  InitLanguage();
  ResetArrangeMenusForTesting();
}

class ArrangeMenuTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMemory();
    ClearPreferencesRecord();
  }
  // Language, texts and menu tree are shared by the whole process, so English is put back before
  // the next test reads a label.
  void TearDown() override {
    UseLanguage(kLanguageEnglish);
    ResetTextTablesForTesting();
    ResetArrangeMenusForTesting();
    ClearPreferencesRecord();
  }
};

TEST_F(ArrangeMenuTreeTest, EveryEntryOfTheTablesIsAnItemWithItsHandlerArgumentAndQueries) {
  UseLanguage(kLanguageEnglish);
  std::vector<Entry> all = EntriesOf(ArrangeLocalMenuBar());
  ASSERT_EQ(all.size(), 5u);
  // The Edit items first, with the base Edit menu's title and texts.
  EXPECT_EQ(all[0].title, "&Edit ");
  ASSERT_EQ(all[0].items.size(), 8u);
  // The expected argument of each Edit row, with -1 for a separator; separators take no number, so
  // the commands run from 0 to 5 over eight rows.
  const int editValues[] = {0, -1, 1, 2, 3, 4, -1, 5};
  for (size_t i = 0; i < 8; ++i) {
    const MenuCommandItem* command = As<MenuCommandItem>(all[0].items[i]);
    if (editValues[i] < 0) {
      EXPECT_STREQ(command->label.c_str(), "-");
      continue;
    }
    EXPECT_EQ(command->command, ArrangeEditCommand);
    EXPECT_EQ(command->value, editValues[i]);
    EXPECT_NE(all[0].items[i]->flags & kItemAskEnabled, 0);
  }
  // Without Edit in front, index m means the same menu in entries and in tables, and entries[3] is
  // Hyper Draw.
  std::vector<Entry> entries(all.begin() + 1, all.end());
  const std::vector<ArrangeMenuEntry>* tables[] = {&ArrangeFunctionsMenu(), &ArrangeTrackMenu(), &ArrangeViewMenu()};
  for (size_t m = 0; m < 3; ++m) {
    ASSERT_EQ(entries[m].items.size(), tables[m]->size()) << entries[m].title;
    for (size_t i = 0; i < tables[m]->size(); ++i) {
      const ArrangeMenuEntry& want = (*tables[m])[i];
      SpecItem* item = entries[m].items[i];
      const MenuCommandItem* command = As<MenuCommandItem>(item);
      EXPECT_EQ(command->command, want.handler) << entries[m].title << " " << i;
      // The table's word packs the argument and the query bits together. The item keeps the low
      // seven bits as its value, and the two "asks" bits reappear as item flags.
      EXPECT_EQ(command->value, want.word & 0x7F);
      EXPECT_EQ((item->flags & kItemAskEnabled) != 0, (want.word & kMenuAsksEnabled) != 0);
      EXPECT_EQ((item->flags & kItemAskCheck) != 0, (want.word & kMenuAsksChecked) != 0);
      EXPECT_STREQ(command->label.c_str(), ResolveTextID(want.text));
    }
  }
  // Hyper Draw: its kinds, then the Channel submenu with "Any" and 1..16.
  const Entry& hyper = entries[3];
  ASSERT_EQ(hyper.items.size(), 4u);
  // The values of the items off, Volume and Pan; 7 and 10 are the controller numbers.
  const int kinds[] = {0, 7, 10};
  for (size_t i = 0; i < 3; ++i) {
    const MenuCommandItem* command = As<MenuCommandItem>(hyper.items[i]);
    EXPECT_EQ(command->command, SetHyperDrawKind);
    EXPECT_EQ(command->value, kinds[i]);
    EXPECT_NE(hyper.items[i]->flags & kItemAskEnabled, 0) << "asks whether it is enabled";
  }
  ButtonItem* channel = As<ButtonItem>(hyper.items[3]);
  // The low byte of the flags tells the kind of item, and the submenu is a button among plain
  // commands.
  ASSERT_EQ(channel->item.flags & 0xFF, kKindButton);
  EXPECT_STREQ(channel->label.c_str(), "&Channel");
  ASSERT_EQ(channel->menu.size(), 17u);
  for (size_t i = 0; i < channel->menu.size(); ++i) {
    const MenuCommandItem* command = As<MenuCommandItem>(channel->menu[i]);
    EXPECT_EQ(command->command, SetHyperDrawChannel);
    // Channels are stored from 0, so " 1" carries 0 and " 16" carries 15. "Any" stands first but
    // has 16, the value after the last channel.
    EXPECT_EQ(command->value, i == 0 ? 16 : static_cast<int>(i) - 1);
    std::string expected = i == 0 ? "Any" : " ";
    if (i != 0) expected += std::to_string(i);
    EXPECT_EQ(std::string(command->label.c_str()), expected);
  }
}

TEST_F(ArrangeMenuTreeTest, TitlesAndItemsComeInTheProgramsLanguage) {
  struct Case {
    int language;
    std::vector<std::string> titles;
    const char* snap;  // the Functions menu's third item
    const char* create;
  };
  // A null snap text means that the item is not compared for that language. In the French row the
  // literal is split after \xE9, because the following "e" is a hex digit and would be read as
  // part of the escape.
  const Case cases[] = {
      {kLanguageEnglish, {"F&unctions", "&Track", "&View", "H&yper Draw"}, "&Snap Objects", "&Create"},
      {kLanguageGerman, {"F&unktionen", "&Spur", "&Ansicht", "H&yper Draw"}, "Objekte ein&rasten", "&Erzeugen"},
      {kLanguageFrench, {"F&onctions", "&Piste", "&Affichage", "H&yper Draw"}, nullptr, "&Cr\xE9" "er"},
      {kLanguageDutch, {"F&uncties", "&Spoor", "&Weergave", "H&yper Draw"}, nullptr, "&Maken"},
      {kLanguageNorwegian, {"F&unksjoner", "&Spor", "&Vis", "H&yper Draw"}, nullptr, "&Lag"},
  };
  for (const Case& c : cases) {
    UseLanguage(c.language);
    std::vector<Entry> all = EntriesOf(ArrangeLocalMenuBar());
    ASSERT_EQ(all.size(), 5u);
    // Edit is checked in the other test, so the four titles here start at the second entry.
    std::vector<Entry> entries(all.begin() + 1, all.end());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(entries[i].title, c.titles[i]) << c.language;
    if (c.snap) {
      EXPECT_STREQ(As<MenuCommandItem>(entries[0].items[2])->label.c_str(), c.snap) << c.language;
    }
    EXPECT_STREQ(As<MenuCommandItem>(entries[1].items[0])->label.c_str(), c.create) << c.language;
    // No item is left without its text in any language.
    for (const Entry& e : entries) {
      for (SpecItem* item : e.items) {
        // The label sits in a different structure for a submenu than for a command, so the kind
        // decides which one is read.
        const char* text = (item->flags & 0xFF) == kKindButton ? As<ButtonItem>(item)->label.c_str()
                                                                : As<MenuCommandItem>(item)->label.c_str();
        ASSERT_NE(text, nullptr);
        EXPECT_STRNE(text, kTextNotFound) << c.language << " " << e.title;
      }
    }
  }
}

// The arrange window works on the active document, so the fixture opens one on the newest song
// handle and makes it active. The menus are reset so that a tree from an earlier test is not used
// again.
class ArrangeMenusTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    ResetArrangeMenusForTesting();
  }
  void TearDown() override {
    // The undo steps are dropped while the song they refer to still exists, before the window
    // fixture takes its own things down.
    ResetUndoForTesting();
    WindowFixture::TearDown();
  }
  int32_t Root() { return SongHeaderRef(CurrentSong()).RootFolder(); }
  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  // A selected one-bar object on a track, `offset` ticks (of 256ths) into a bar.
  Ptr32 Object(int32_t track, int32_t bar, int32_t offset) {
    int32_t seq = NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(0x1000)});
    Ptr32 launch = CreateSeqOnTrack(Root(), Origin() + bar * kBar + offset, seq, track, false);
    EXPECT_NE(launch, 0u);
    SetSeqLength(GetSeqPtr(seq), kBar);
    SetCellSelected(launch, true);
    return launch;
  }
  // Start positions in list order, counted from the song's start offset. Cells other than launches
  // are skipped, and two objects at one time give the same number twice.
  std::vector<int32_t> Starts() {
    std::vector<int32_t> out;
    CellSpan span = ListSpan(Events(Root()));
    for (Ptr32 c = Events(Root()); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) == kStatusLaunch) out.push_back(PositionOfWord(CellWord(c)) - Origin());
    }
    return out;
  }
  Document doc_;
};

TEST_F(ArrangeMenusTest, AnArrangeWindowInFrontHasItsMenusOnTheBarAndTakesThemAlong) {
  // Taken before the window opens, so it is the bar without local menus, and the restored bar is
  // compared with it.
  const std::vector<std::string> base = Texts(MenuBar());
  ASSERT_FALSE(base.empty());
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  // Opening a window leaves messages in the queue; they are worked off first so that the menus
  // have reached the bar.
  host::automation::RunUntilIdle();
  EXPECT_EQ(arrange->localMenuBar, ArrangeLocalMenuBar());
  EXPECT_EQ(MergedMenuWindow(), arrange);
  const std::vector<std::string> merged = Texts(MenuBar());
  const std::vector<std::string> titles = {"F&unctions", "&Track", "&View", "H&yper Draw"};
  // The tree has five titles, but the bar gains four: the window's Edit items go into the Edit
  // menu that is already there.
  ASSERT_EQ(merged.size(), base.size() + titles.size()) << ::testing::PrintToString(merged);
  // After the merge the local titles stand directly before position MenuBarBase(), so the first of
  // four is at MenuBarBase() - 4.
  const int at = MenuBarBase() - static_cast<int>(titles.size());
  for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(merged[static_cast<size_t>(at) + i], titles[i]);
  // The Functions menu as the bar shows it; the Hyper Draw menu ends in its
  // Channel submenu.
  const std::vector<std::string> functions = Texts(host::GetSubMenu(MenuBar(), at));
  ASSERT_EQ(functions.size(), ArrangeFunctionsMenu().size());
  EXPECT_EQ(functions[0], "Set &Locators by Objects");
  EXPECT_EQ(functions[2], "&Snap Objects");
  const host::HMENU hyper = host::GetSubMenu(MenuBar(), at + 3);
  const std::vector<std::string> kinds = Texts(hyper);
  EXPECT_EQ(kinds, (std::vector<std::string>{"off", "Volume", "Pan", "&Channel"}));
  EXPECT_EQ(Texts(host::GetSubMenu(hyper, 3)).size(), 17u);
  // The window's Edit items stand in the Edit menu in place of the base ones.
  const std::vector<std::string> edit = Texts(EditMenuHandle());
  ASSERT_EQ(edit.size(), 8u);
  // Item ids of the local menus can be looked up through the window, and 3000 is the first Edit
  // item.
  EXPECT_EQ(FindMenuItemById(arrange, 3000), As<ButtonItem>(As<MenuContainerItem>(ArrangeLocalMenuBar())->children[0])->menu[0]);

  // A window of another type brings the base bar back; the menus come again
  // with the arrange.
  MergeLocalMenus(nullptr);
  EXPECT_EQ(Texts(MenuBar()), base);
  // A record that was never opened as an arrange window is refused, and its menu bar pointer stays
  // null.
  WindowRecord other;
  EXPECT_FALSE(AttachArrangeMenus(&other)) << "not a live arrange record";
  EXPECT_EQ(other.localMenuBar, nullptr);
  MergeLocalMenus(arrange);
  EXPECT_EQ(Texts(MenuBar()), merged);
  RestoreBaseMenuBar();
  EXPECT_EQ(Texts(MenuBar()), base);
}

TEST_F(ArrangeMenusTest, ChosenItemsRunTheirCommandsOnTheWindowsFolder) {
  Object(1, 1, 0x3C000);      // a quarter into bar 2
  Object(2, 3, 2 * 0x3C000);  // half a bar into bar 4
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  host::automation::RunUntilIdle();
  bool enabled = false;
  // Items are looked up without their ampersand: the label is "&Snap Objects".
  ASSERT_NE(FindMenuItemIdByName(arrange, "Snap Objects", &enabled), 0);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Snap Objects"));
  // Both go back to the start of their bar: 1 and a quarter to 1, and 3 and a half, exactly
  // between two bar lines, down to 3.
  EXPECT_EQ(Starts(), (std::vector<int32_t>{1 * kBar, 3 * kBar}));
  EXPECT_EQ(GetUndoName(), std::string("Snap Objects"));

  // The count is read first, because the root folder's tracks come from the fixture and the
  // objects placed above.
  const int32_t tracks = GetTrackCount(Root());
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Create"));
  EXPECT_EQ(GetTrackCount(Root()), tracks + 1);
  EXPECT_EQ(GetUndoName(), std::string("Create Track"));
}

TEST_F(ArrangeMenusTest, EditItemsSelectClearAndUndoTheWindowsObjects) {
  Ptr32 first = Object(1, 1, 0);
  Object(2, 3, 0);
  // One object is deselected, so Clear can empty the folder only if Select All has really selected
  // it.
  SetCellSelected(first, false);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  host::automation::RunUntilIdle();
  // Steps recorded while the objects were set up would enable Undo too early.
  ResetUndoForTesting();
  // Starts as true, so the false below must have been written by the look-up.
  bool enabled = true;
  ASSERT_NE(FindMenuItemIdByName(arrange, "Undo", &enabled), 0);
  EXPECT_FALSE(enabled) << "no undo step yet";
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Select All"));
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Clear"));
  EXPECT_TRUE(Starts().empty()) << "both objects were selected and cleared";
  ASSERT_NE(FindMenuItemIdByName(arrange, "Undo", &enabled), 0);
  EXPECT_TRUE(enabled);
  // Emptied so that a failure message prints just the alerts raised by the undo.
  alerts().clear();
  RunMenuCommand(arrange, FindMenuItemIdByName(arrange, "Undo", nullptr));
  EXPECT_EQ(Starts(), (std::vector<int32_t>{1 * kBar, 3 * kBar})) << ::testing::PrintToString(alerts());
}

TEST_F(ArrangeMenusTest, TheUndoKeyUndoesInTheArrangeWindowInFront) {
  Object(1, 1, 0);
  Object(2, 3, 0);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  host::automation::RunUntilIdle();
  // EditCommand takes no window and works on the one in front, so the rest of the test depends on
  // this.
  ASSERT_EQ(FrontWindow(), arrange);
  ResetUndoForTesting();
  // Nothing to undo: the key finds the window's item disabled and runs nothing.
  EXPECT_EQ(EditCommand(0), 0);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{1 * kBar, 3 * kBar}));
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Clear"));
  ASSERT_TRUE(Starts().empty());
  // The undo text names the step and its key, not the window's item label.
  ASSERT_NE(std::string(GetUndoText()).find("Clear"), std::string::npos) << GetUndoText();
  alerts().clear();
  EXPECT_EQ(EditCommand(0), 1);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{1 * kBar, 3 * kBar})) << ::testing::PrintToString(alerts());
}

TEST_F(ArrangeMenusTest, CutAndPasteOfTheWindowsObjectsAreUndoneInOneStep) {
  Object(1, 1, 0);
  Object(2, 3, 0);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  host::automation::RunUntilIdle();
  ResetUndoForTesting();
  const std::vector<int32_t> both = {1 * kBar, 3 * kBar};
  // Object leaves both objects selected, so Cut takes the two without a Select All.
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Cut"));
  ASSERT_TRUE(Starts().empty()) << "both objects were selected and cut";
  EXPECT_EQ(GetUndoName(), std::string("Cut"));
  ASSERT_NE(std::string(GetUndoText()).find("Cut"), std::string::npos) << GetUndoText();
  alerts().clear();
  EXPECT_EQ(EditCommand(0), 1);
  EXPECT_EQ(Starts(), both) << ::testing::PrintToString(alerts());

  // The cut objects pasted back, and the paste undone.
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Cut"));
  ASSERT_TRUE(Starts().empty());
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Paste"));
  ASSERT_EQ(Starts().size(), 2u);
  EXPECT_EQ(GetUndoName(), std::string("Paste"));
  alerts().clear();
  // A single undo has to remove both pasted objects, as the paste is one step.
  EXPECT_EQ(EditCommand(0), 1);
  EXPECT_TRUE(Starts().empty()) << "the paste undone: " << ::testing::PrintToString(alerts());
}

TEST_F(ArrangeMenusTest, CopyThenPasteAddsAPartPlayingACopyAndUndoGivesTheBytesBack) {
  Ptr32 first = Object(1, 1, 0);
  const int32_t played = LaunchRef(first).Sequence();
  // With the second object deselected, Copy takes just the first one.
  SetCellSelected(Object(2, 3, 0), false);
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  host::automation::RunUntilIdle();
  ResetUndoForTesting();
  EXPECT_TRUE(RunMenuItemNamed(arrange, "Copy"));
  // Taken after Copy and before Paste, so the undo of the paste must lead back to exactly these
  // cells.
  const std::vector<testing::Cell> rootBefore = Cells(Root());
  const std::vector<testing::Cell> playedBefore = Cells(played);
  ASSERT_EQ(Starts(), (std::vector<int32_t>{1 * kBar, 3 * kBar})) << "a copy leaves the parts";

  EXPECT_TRUE(RunMenuItemNamed(arrange, "Paste"));
  EXPECT_EQ(Starts(), (std::vector<int32_t>{1 * kBar, 1 * kBar, 3 * kBar})) << "one more part, at the copied time";
  // The pasted part is recognised by its selection: the loop keeps the last selected launch, which
  // works because the original is no longer selected after the paste.
  int32_t copy = -1;
  CellSpan span = ListSpan(Events(Root()));
  for (Ptr32 c = Events(Root()); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (CellStatus(c) == kStatusLaunch && IsCellSelected(c)) copy = LaunchRef(c).Sequence();
  }
  ASSERT_GE(copy, 0) << "the pasted part comes in selected";
  EXPECT_NE(copy, played) << "it plays a copy of the copied part's sequence";
  // A different sequence number but equal cells: later edits of the pasted part leave the
  // original's events alone.
  EXPECT_EQ(Cells(copy), playedBefore);
  EXPECT_EQ(Cells(played), playedBefore) << "the original is unchanged";
  EXPECT_EQ(GetUndoName(), std::string("Paste"));

  alerts().clear();
  EXPECT_EQ(EditCommand(0), 1);
  EXPECT_EQ(Cells(Root()), rootBefore) << "the folder's bytes back: " << ::testing::PrintToString(alerts());
  EXPECT_EQ(Cells(played), playedBefore);
  // Undo has to do more than remove the launch; otherwise the copied sequence would keep its slot
  // with nothing playing it.
  EXPECT_EQ(SequenceSlotState(copy), kSlotFree) << "the pasted copy is gone with the paste";
}

TEST_F(ArrangeMenusTest, TheGridItemShowsTheViewBitAndChoosingItTwiceRestoresIt) {
  WindowRecord* arrange = OpenWindowOfType(WT_ARRANGE, -1);
  ASSERT_NE(arrange, nullptr);
  host::automation::RunUntilIdle();
  EditorWindowRef w(FindEditorWindow(arrange));
  // The starting state of the grid is not assumed, so each check compares with this byte or with
  // the current bit.
  const uint8_t before = w.ViewByte(1);
  const int id = FindMenuItemIdByName(arrange, "Grid", nullptr);
  ASSERT_NE(id, 0);
  SpecItem* grid = FindMenuItemById(arrange, id);
  ASSERT_NE(grid, nullptr);
  // The View menu's bar position, and its first item as the bar shows it
  // after the menu's states were asked for as it opens.
  const int view = MenuBarBase() - 2;
  // Reads the check mark from the bar's own menu after asking for fresh states, while
  // ItemCheckMark below asks the item directly. The two must agree with the view byte.
  auto shownChecked = [&] {
    // With no current editor window the query has to find the view byte through the arrange window
    // that is passed in.
    SetCurrentEditorWindow(0);  // the bar asks outside the window
    UpdateMenuStates(arrange, view);
    auto items = host::MenuItems(host::GetSubMenu(MenuBar(), view));
    return items && !items->empty() && (*items)[0].checked();
  };
  // The second round shows that a toggle and its reversal leave nothing behind that changes the
  // next one.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(shownChecked(), (w.ViewByte(1) & kViewGrid) != 0) << round;
    EXPECT_EQ(ItemCheckMark(grid), (w.ViewByte(1) & kViewGrid) != 0) << round;
    RunMenuCommand(arrange, id);
    EXPECT_NE(w.ViewByte(1) & kViewGrid, before & kViewGrid) << "toggled, round " << round;
    EXPECT_EQ(shownChecked(), (w.ViewByte(1) & kViewGrid) != 0) << round;
    RunMenuCommand(arrange, id);
    // The whole byte is compared, so the other view bits must be back as well.
    EXPECT_EQ(w.ViewByte(1), before) << round;
  }
  EXPECT_EQ(shownChecked(), (before & kViewGrid) != 0);
}

}  // namespace
}  // namespace orvandel
