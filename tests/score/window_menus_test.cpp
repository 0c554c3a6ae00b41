// The frame's bar with each kind of program window in front: a window's
// entry titled like a base menu joins that menu (the Edit menu replaced,
// any other after a separator) instead of standing beside it, other titles
// stand before "&Windows", and the bar goes back to the base menus when a
// window without local menus comes to the front or the window closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/event_list/list_edit_menu.h"
#include "host/automation.h"
#include "host/user/menu_model.h"
#include "platform/arrange_menus.h"
#include "platform/local_menus.h"
#include "platform/menu_bar_tree.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "platform/text_tables.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/layout/score_window_data.h"
#include "score/window/score_view_commands.h"
#include "score/window/text_styles_window.h"
#include "song/documents.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/platform/document_windows_fixture.h"

namespace orvandel::testing {
namespace {

using Labels = std::vector<std::string>;

Labels Texts(host::HMENU menu) {
  Labels out;
  auto items = host::MenuItems(menu);
  if (!items) return out;
  for (const auto& item : *items) out.push_back(item.separator() ? "-" : item.text);
  return out;
}

// The item ids of a menu (separators give theirs; submenus 0).
std::vector<host::UINT> Ids(host::HMENU menu) {
  std::vector<host::UINT> out;
  auto items = host::MenuItems(menu);
  if (!items) return out;
  for (const auto& item : *items) out.push_back(item.submenu ? 0 : item.id);
  return out;
}

// A label as a name: without its shortcut.
std::string Name(std::string label) {
  if (size_t tab = label.find('\t'); tab != std::string::npos) label.resize(tab);
  return label;
}

// The submenu of the bar titled `title` (0 when there is none).
host::HMENU BarMenuTitled(const std::string& title) {
  const Labels bar = Texts(MenuBar());
  for (size_t i = 0; i < bar.size(); ++i) {
    if (bar[i] == title) return host::GetSubMenu(MenuBar(), static_cast<int>(i));
  }
  return 0;
}

const Labels kBaseBar = {"&File", "&Edit", "&Options", "&Windows", "&Help"};
// The base Options menu as the bar shows it (labels without shortcuts).
const Labels kBaseOptions = {"&Global Preferences...", "&Recording Options...", "Ob&ject Colors...",
                             "&Key Commands...",        "-",                     "&Initialize",
                             "Reset &Controllers",      "&Maximum Volume",       "-",
                             "&Tempo",                  "&WavePlayer...",        "Video Player...",
                             "Video Player as Float...", "Video Settings..."};
const Labels kScoreSettings = {"Score: Global Format",   "Score: Numbers && Names",
                               "Score: Guitar Tablature", "Score: Clefs && Signatures",
                               "Score: Extended Layout Parameters", "Score: Midi Meaning"};

Labels Names(host::HMENU menu) {
  Labels out;
  for (const std::string& label : Texts(menu)) out.push_back(Name(label));
  return out;
}

Labels Concat(Labels a, const Labels& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class WindowMenusTest : public DocumentWindowsFixture {
 protected:
  void SetUp() override {
    DocumentWindowsFixture::SetUp();
    // The windows' menu texts are resolved again in this test's language
    // (earlier tests may have let them point into other text tables).
    ResetArrangeMenusForTesting();
    for (SpecItem* tree : {ScoreMenuBar(), EventListMenuBar(), TextStylesMenuBar()}) ResetMenuTreeTextsForTesting(tree);
    // A sequence of one note in the root folder, for the editors that show one.
    seq_ = NewSeqWith({Note(kPositionBar1, 60, 100), Length(0x3C000)});
    SequenceRef(GetSeqPtr(seq_)).SetParent(root);
    ASSERT_EQ(OpenSongDocumentOfType(SongFile("Menus.ZSG")), 0);
    host::automation::RunUntilIdle();
    ASSERT_NE(ActiveDocument(), nullptr);
  }
  // Opens (or fronts) the window of the type on the sequence and runs the
  // queue empty; the window ends in front.  A score window's buffers are
  // made as its first update makes them (its menus come with them).
  WindowRecord* Front(uint16_t type, int32_t sequence = -1) {
    WindowRecord* record =
        type == kTextStylesWindowType ? OpenTextStylesWindow(-1) : OpenWindowOfType(type, sequence);
    host::automation::RunUntilIdle();
    if (record && type == WT_SCORE) {
      EXPECT_GE(PrepareScoreWindow(FindEditorWindow(record), false), 0);
    }
    if (record && FrontWindow() != record) {
      BringWindowToFront(record);
      host::automation::RunUntilIdle();
    }
    return record;
  }
  int32_t seq_ = -1;
};

// Each kind of window in front, then a window without local menus (the
// key commands window) in front, then the kind again.
TEST_F(WindowMenusTest, EachWindowTypeShowsEveryTitleOnceAndTheBaseBarComesBack) {
  struct Case {
    const char* name;
    uint16_t type;
    bool onSequence;  // opened on the sequence, else on the selection
    Labels bar;       // the titles with the window in front
    Labels options;   // the Options menu's items then
    bool ownEdit;     // the Edit menu holds the window's items (ids from 3000)
    Labels editTail;  // the Edit menu's items after Undo (whose text follows the undo step)
  };
  const Labels arrangeBar = {"&File", "&Edit", "&Options", "F&unctions", "&Track", "&View", "H&yper Draw",
                             "&Windows", "&Help"};
  const Labels baseEditTail = {"-", "Cu&t", "&Copy", "&Paste", "Clea&r", "-", "Select &All"};
  const Labels listEditTail = {"-", "Cut", "Copy", "Paste", "Clear", "-", "Select &All"};
  const Labels scoreEditTail = {"-",     "Cut", "Copy", "Paste", "Clear", "-", "Select &All", "Set &Locators by Objects",
                                "-", "Quantize again", "De-Quantize"};
  const Case cases[] = {
      {"score", WT_SCORE, false, {"&File", "&Edit", "&Options", "View", "Text", "&Windows", "&Help"},
       Concat(Concat(kBaseOptions, {"-"}), kScoreSettings), true, scoreEditTail},
      {"arrange", WT_ARRANGE, false, arrangeBar, kBaseOptions, true, baseEditTail},
      {"event list", WT_EVENT_LIST, true, kBaseBar, kBaseOptions, true, listEditTail},
      {"matrix", WT_MATRIX, true, kBaseBar, kBaseOptions, true, listEditTail},
      {"tempo list", WT_TEMPO_LIST, false, kBaseBar, kBaseOptions, true, listEditTail},
      {"text styles", kTextStylesWindowType, false, {"&File", "&Edit", "&Options", "Text Styles", "&Windows", "&Help"},
       kBaseOptions, false, baseEditTail},
  };
  // The key commands window has no menus of its own: the base bar.
  WindowRecord* plain = Front(WT_KEY_COMMANDS);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(FrontWindow(), plain);
  ASSERT_EQ(Texts(MenuBar()), kBaseBar);
  ASSERT_EQ(Names(BarMenuTitled("&Options")), kBaseOptions);
  const Labels baseEdit = Names(EditMenuHandle());
  const std::vector<host::UINT> baseEditIds = Ids(EditMenuHandle());
  ASSERT_EQ(baseEdit.size(), 8u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowRecord* record = Front(c.type, c.onSequence ? seq_ : -1);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(FrontWindow(), record);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "opened" : "in front again");
      const Labels bar = Texts(MenuBar());
      EXPECT_EQ(bar, c.bar);
      Labels sorted = bar;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a title twice";
      EXPECT_EQ(Names(BarMenuTitled("&Options")), c.options);
      const Labels edit = Names(EditMenuHandle());
      ASSERT_FALSE(edit.empty());
      EXPECT_EQ(Labels(edit.begin() + 1, edit.end()), c.editTail);
      for (host::UINT id : Ids(EditMenuHandle())) {
        if (id) {
          EXPECT_EQ(id >= 3000u, c.ownEdit) << id;
        }
      }
      if (!c.ownEdit) {
        EXPECT_EQ(Ids(EditMenuHandle()), baseEditIds);
      }

      // A window without local menus in front: the base menus alone, in
      // their order.
      BringWindowToFront(plain);
      host::automation::RunUntilIdle();
      ASSERT_EQ(FrontWindow(), plain);
      EXPECT_EQ(Texts(MenuBar()), kBaseBar);
      EXPECT_EQ(Names(BarMenuTitled("&Options")), kBaseOptions);
      EXPECT_EQ(Names(EditMenuHandle()), baseEdit);
      EXPECT_EQ(Ids(EditMenuHandle()), baseEditIds);
      BringWindowToFront(record);
      host::automation::RunUntilIdle();
      ASSERT_EQ(FrontWindow(), record);
    }
  }
}

// The score window's settings items run from the frame's Options menu
// (their ids are the window's own, from 3000) and the base items there
// still run theirs; closing the score window takes its items away.
TEST_F(WindowMenusTest, TheMergedOptionsMenuRunsBothKindsOfItemsAndLeavesWithTheWindow) {
  WindowRecord* score = Front(WT_SCORE);
  ASSERT_NE(score, nullptr);
  const host::HMENU options = BarMenuTitled("&Options");
  ASSERT_NE(options, 0u);
  auto items = host::MenuItems(options);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), kBaseOptions.size() + 1 + kScoreSettings.size());
  // The base items keep their ids from 2000; the window's follow from 3000
  // in its walk order (Edit, then View, then these).
  EXPECT_LT((*items)[0].id, 3000u);
  const host::UINT first = (*items)[kBaseOptions.size() + 1].id;
  EXPECT_GE(first, 3000u);
  for (size_t i = 0; i < kScoreSettings.size(); ++i) {
    const host::UINT id = (*items)[kBaseOptions.size() + 1 + i].id;
    EXPECT_EQ(id, first + i);
    SpecItem* item = FindMenuItemById(score, static_cast<int>(id));
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(As<MenuCommandItem>(item)->command, &OpenScoreSettingsDialog);
    EXPECT_EQ(As<MenuCommandItem>(item)->value & kMenuValueMask, static_cast<int>(i));
  }
  // Before the menu opens its states are asked: with the song active the
  // settings items are enabled.
  const Labels bar = Texts(MenuBar());
  const int position = static_cast<int>(std::find(bar.begin(), bar.end(), "&Options") - bar.begin());
  UpdateMenuStates(score, position + MdiMenuOffset());
  items = host::MenuItems(options);
  ASSERT_TRUE(items);
  for (size_t i = kBaseOptions.size() + 1; i < items->size(); ++i) EXPECT_FALSE((*items)[i].grayed()) << i;

  CloseWindowRecord(score);
  host::automation::RunUntilIdle();
  EXPECT_NE(MergedMenuWindow(), score);
  EXPECT_EQ(Names(BarMenuTitled("&Options")), kBaseOptions);
  const Labels after = Texts(MenuBar());
  EXPECT_EQ(std::count(after.begin(), after.end(), "View"), 0) << "the score's View menu went with it";
}

// The titles that join base menus are the base titles' own texts, so they
// join them in every language.
TEST_F(WindowMenusTest, JoiningTitlesFollowTheLanguage) {
  struct Case {
    int language;
    Labels scoreBar;
  } cases[] = {
      {kLanguageEnglish, {"&File", "&Edit", "&Options", "View", "Text", "&Windows", "&Help"}},
      {kLanguageGerman, {"&Datei", "&Bearbeiten", "&Optionen", "View", "Text", "&Fenster", "&Hilfe"}},
      {kLanguageFrench, {"&Fichier", "&Edition", "&Options", "View", "Text", "F&en\xEAtres", "&Aide"}},
      {kLanguageDutch, {"&Bestand", "Be&werken", "&Opties", "View", "Text", "&Vensters", "&Help"}},
      {kLanguageNorwegian, {"&Fil", "&Rediger", "&Valg", "View", "Text", "&Vinduer", "&Hjelp"}},
  };
  WindowRecord* score = Front(WT_SCORE);
  ASSERT_NE(score, nullptr);
  WindowRecord plain;  // the event list's bar on a record of its own
  plain.localMenuBar = EventListMenuBar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    RestoreBaseMenuBar();
    ResetTextTablesForTesting();
    Preferences().SetLanguage(static_cast<uint8_t>(c.language));
    InitLanguage();
    ResetMenusForTesting();
    ResetMenuTreeTextsForTesting(ScoreMenuBar());
    ResetMenuTreeTextsForTesting(EventListMenuBar());
    ASSERT_NE(BuildMenuBar(), 0u);
    MergeLocalMenus(score);
    EXPECT_EQ(Texts(MenuBar()), c.scoreBar);
    // The event list's Edit menu takes the base Edit menu's place.
    MergeWindowMenus(&plain);
    Labels listBar = c.scoreBar;
    listBar.erase(listBar.begin() + 3, listBar.begin() + 5);
    EXPECT_EQ(Texts(MenuBar()), listBar);
    EXPECT_EQ(Names(EditMenuHandle()).front(), "Undo");
  }
  RestoreBaseMenuBar();
  ResetTextTablesForTesting();
  Preferences().SetLanguage(kLanguageEnglish);
  InitLanguage();
  ResetMenusForTesting();
  ResetMenuTreeTextsForTesting(ScoreMenuBar());
  ResetMenuTreeTextsForTesting(EventListMenuBar());
}

}  // namespace
}  // namespace orvandel::testing
