// The score window's "Text" menu in its local menu bar: its font, size and
// face menus, the "Text Font" command and the Text Styles window's opener; opening it brings the check marks
// to the selected texts of the shown staff, and a font chosen from its font
// menu gives the selected texts that font's font reference under one undo
// step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/font_list.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "platform/text_menu_hook.h"
#include "score/edit/score_text_menus.h"
#include "score/edit/text_font_command.h"
#include "score/model/text_event_record.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "score/window/score_view_commands.h"
#include "song/event_cells.h"
#include "song/undo.h"
#include "tests/forms/font_list_support.h"
#include "tests/score/layout/notation_test_support.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

std::string Label(const SpecItem* item) {
  if (EndKind(item->flags) == kKindButton) return As<ButtonItem>(item)->label.c_str();
  return As<MenuCommandItem>(item)->label.c_str();
}

class ScoreTextMenuBarTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
    CurrentTextMenuValues() = TextMenuValues{};
    Input().modifiers = 0;
  }
  void TearDown() override {
    SetCurrentEditorWindow(0);
    CurrentTextMenuValues() = TextMenuValues{};
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    NotationFixture::TearDown();
  }
  // A shown staff with a note and the texts (each selected unless said).
  void ShowTexts(const std::vector<TextEventSpec>& texts, const std::vector<bool>& selected = {}) {
    std::vector<Cell> cells = NoteAt(0, 60, 480);
    int tick = 120;
    for (const TextEventSpec& t : texts) {
      const std::vector<Cell> one = TextEventCells(t, static_cast<uint32_t>(At(tick)) >> 8);
      cells.insert(cells.end(), one.begin(), one.end());
      tick += 240;
    }
    n_ = Staff(cells, 1);
    Show(n_);
    SetCurrentEditorWindow(window->address());
    const std::vector<Ptr32> all = Texts();
    ASSERT_EQ(all.size(), texts.size());
    for (size_t i = 0; i < all.size(); ++i) EventCellRef(all[i]).SetSelected(i >= selected.size() || selected[i]);
  }
  std::vector<Ptr32> Texts() const {
    std::vector<Ptr32> out;
    const Ptr32 list = FirstEvent(kSequenceList, n_);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if (TextEventHeaderRef::IsTextObject(span, c)) out.push_back(c);
    return out;
  }
  // Chooses a font item as the menu does: the item is the walk's current one.
  static void Choose(SpecItem* item) {
    Walk().currentItem = item;
    const auto* command = As<MenuCommandItem>(item);
    command->command(command->value & kMenuValueMask);
    Walk().currentItem = nullptr;
  }
  int32_t n_ = -1;
};

TEST_F(ScoreTextMenuBarTest, TheScoreWindowsBarEndsWithTheTextMenu) {
  const auto* bar = As<MenuContainerItem>(ScoreMenuBar());
  ASSERT_GE(bar->children.size(), 4u);
  std::vector<std::string> entries;
  for (SpecItem* entry : bar->children) entries.push_back(Label(entry));
  // Edit and Options carry the frame's titles: they join those base menus.
  EXPECT_EQ(entries, (std::vector<std::string>{"&Edit ", "View", "&Options ", "Text"}));
  SpecItem* text = bar->children[bar->children.size() - 1];
  EXPECT_EQ(text, ScoreTextMenuEntry());
  const ItemRun items = As<ButtonItem>(text)->menu;
  std::vector<std::string> labels;
  for (SpecItem* item : items) labels.push_back(Label(item));
  EXPECT_EQ(labels, (std::vector<std::string>{"Font", "Size", "Face", "-", "Text Font", "Text Styles"}));
  ASSERT_EQ(items.size(), 6u);
  // Size and face are the text menus' own items.
  const ItemRun sizes = As<ButtonItem>(items[1])->menu;
  const ItemRun faces = As<ButtonItem>(items[2])->menu;
  ASSERT_EQ(sizes.size(), TextSizeMenuItems().size());
  ASSERT_EQ(faces.size(), TextFaceMenuItems().size());
  for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], TextSizeMenuItems()[i]);
  for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i], TextFaceMenuItems()[i]);
  EXPECT_EQ(As<MenuCommandItem>(items[4])->command, &TextFontCommand);
  EXPECT_EQ(As<MenuCommandItem>(items[5])->command, &TextStylesMenuCommand);
  EXPECT_EQ(TextStylesMenuCommand(0x100), 1) << "enabled with a song";
  // The font menu: one item per font of the list, in its order, each
  // carrying its index.
  const ItemRun fonts = As<ButtonItem>(items[0])->menu;
  const ItemRun list = FontMenuItems();
  ASSERT_EQ(fonts.size(), list.size());
  ASSERT_GT(fonts.size(), 1u);
  for (size_t i = 0; i < fonts.size(); ++i) {
    const auto* font = As<MenuCommandItem>(fonts[i]);
    EXPECT_EQ(Label(fonts[i]), Label(list[i])) << i;
    EXPECT_EQ(font->value, i) << i;
    EXPECT_EQ(font->command, &ScoreFontMenuCommand) << i;
  }
}

TEST_F(ScoreTextMenuBarTest, TheFontMenuFollowsAFontListBuiltAgain) {
  ASSERT_GT(ScoreFontMenuItems().size(), 0u);
  InstallFontTable({{"Zeta"}, {"alpha", false}, {"Mid"}});
  const ItemRun fonts = As<ButtonItem>(As<ButtonItem>(ScoreTextMenuEntry())->menu[0])->menu;
  std::vector<std::string> labels;
  for (SpecItem* font : fonts) labels.push_back(Label(font));
  EnumerateFonts();  // the installed fonts again, for the tests after this one
  // In the order of the marked names: a blank marker sorts before "#".
  EXPECT_EQ(labels, (std::vector<std::string>{"   Mid", "   Zeta", "  #alpha"}));
  EXPECT_EQ(ScoreFontMenuItems().size(), static_cast<size_t>(FontListSize()));
  EXPECT_EQ(Label(ScoreFontMenuItems()[0]), Label(FontMenuItems()[0]));
}

TEST_F(ScoreTextMenuBarTest, OpeningTheTextMenuChecksTheSelectedTextsValues) {
  const int courier = FindFontIndex("Courier New");
  ASSERT_GE(courier, 0);
  const int32_t reference = FindOrCreateFontReference(courier, false);
  ASSERT_GT(reference, 0);
  ASSERT_NO_FATAL_FAILURE(ShowTexts(
      {{.text = "Allegro", .fontReference = static_cast<uint16_t>(reference), .sizeChange = 4, .faceMask = 1,
        .face = 1},
       {.text = "dolce", .sizeChange = 8}},
      {true, false}));
  SpecItem* entry = ScoreTextMenuEntry();
  // What the menu loop does before the "Text" menu opens.
  TextMenuHook(entry, 0, 0, nullptr);
  EXPECT_EQ(CurrentTextMenuValues().size, 14);
  EXPECT_EQ(CurrentTextMenuValues().font, courier);
  EXPECT_EQ(CurrentTextMenuValues().face, kTextFaceBold);
  const ItemRun fonts = ScoreFontMenuItems();
  for (size_t i = 0; i < fonts.size(); ++i)
    EXPECT_EQ(ItemCheckMark(fonts[i]), static_cast<int>(i) == courier) << i;
  EXPECT_TRUE(ItemCheckMark(TextSizeMenuItems()[3])) << " 14";
  EXPECT_TRUE(ItemCheckMark(TextFaceMenuItems()[1])) << "bold";
  EXPECT_FALSE(ItemCheckMark(TextFaceMenuItems()[0])) << "plain";
  // Both texts selected: the sizes and fonts differ, nothing of them is
  // checked and the values before stay current.
  EventCellRef(Texts()[1]).SetSelected(true);
  const ItemRun sizeMenu = As<ButtonItem>(As<ButtonItem>(entry)->menu[1])->menu;
  TextMenuHook(As<ButtonItem>(entry)->menu[1], 0, 0, nullptr);  // the size menu as a popup
  for (SpecItem* size : sizeMenu) EXPECT_FALSE(ItemCheckMark(size)) << Label(size);
  for (SpecItem* font : fonts) EXPECT_FALSE(ItemCheckMark(font)) << Label(font);
  EXPECT_EQ(CurrentTextMenuValues().size, 14);
  EXPECT_EQ(CurrentTextMenuValues().font, courier);
}

TEST_F(ScoreTextMenuBarTest, AFontChosenGivesTheSelectedTextsItsFontReference) {
  const int courier = FindFontIndex("Courier New");
  const int plainFont = GetTextStyle(kPlainTextStyle).FontIndex();
  ASSERT_GE(courier, 0);
  ASSERT_GE(plainFont, 0);
  ASSERT_NE(courier, plainFont);
  ASSERT_NO_FATAL_FAILURE(ShowTexts({{.text = "Allegro"}, {.kind = 61, .text = "la"}, {.text = "left"}},
                                    {true, true, false}));
  SetUndoName("Before");
  const ItemRun fonts = ScoreFontMenuItems();
  Choose(fonts[static_cast<size_t>(courier)]);
  EXPECT_STREQ(GetUndoName(), "Text Font");
  EXPECT_EQ(CurrentTextMenuValues().font, courier);
  std::vector<Ptr32> texts = Texts();
  const uint16_t reference = TextEventHeaderRef(texts[0]).FontReference();
  ASSERT_TRUE(IsTextStyle(reference));
  EXPECT_TRUE(GetTextStyle(reference).Flags() & kTextStyleFontReference);
  EXPECT_EQ(GetTextStyle(reference).SecondFontIndex(), courier);
  EXPECT_EQ(TextEventHeaderRef(texts[1]).FontReference(), reference) << "the lyric too";
  EXPECT_EQ(TextEventHeaderRef(texts[2]).FontReference(), 0) << "an unselected text keeps its font";
  EXPECT_EQ(GatherTextMenuValues(&n_, 1).values.font, courier);
  // Choosing it again finds the same reference; the style's own font clears it.
  Choose(fonts[static_cast<size_t>(courier)]);
  texts = Texts();
  EXPECT_EQ(TextEventHeaderRef(texts[0]).FontReference(), reference);
  Choose(fonts[static_cast<size_t>(plainFont)]);
  texts = Texts();
  EXPECT_EQ(TextEventHeaderRef(texts[0]).FontReference(), 0) << "the text's own style has that font";
  // An index outside the list changes nothing.
  EXPECT_EQ(SetScoreTextFont(-1), 0);
  EXPECT_EQ(SetScoreTextFont(FontListSize()), 0);
  EXPECT_EQ(CurrentTextMenuValues().font, plainFont);
}

}  // namespace
}  // namespace orvandel::testing
