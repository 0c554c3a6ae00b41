// The score's text menus: the values gathered from the selected texts and
// lyrics (mixed values check nothing and leave the current value), the
// size items setting the Plain Text style's size with its measuring and
// notice, the "Text Size" dialog, and the face items setting face masks
// and bits of the selected texts.
#include "score/edit/score_text_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/font_list.h"
#include "forms/mouse_input.h"
#include "host/user/window_calls.h"
#include "platform/form_dialogs.h"
#include "platform/menu_items.h"
#include "score/draw/glyph_drawing.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/undo.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

// Runs the text menu functions on small sequences of text events written straight into song
// memory. SequenceOf builds and selects the texts, a test then gathers, updates or applies menu
// values for that sequence, and Texts walks the stored list again so the results are read from the
// cells themselves. The current menu values, the keyboard modifiers and the notice buffer are
// globals shared by the tests, so SetUp puts them in a known state. CountNotices relies on that:
// it counts what the buffer holds, not what the last call added.
class ScoreTextMenusTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    CurrentTextMenuValues() = TextMenuValues{};
    Input().modifiers = 0;
    // Rewinds the notice buffer and clears its first two entries, so notices left by earlier work
    // do not enter the counts.
    SetFillIndex(0);
    FillBuffer()[0] = FillBuffer()[1] = 0;
  }
  // The Ctrl modifier must go here because the size test leaves it set, and a later size change
  // would then take the path that measures every text.
  void TearDown() override {
    Input().modifiers = 0;
    CurrentTextMenuValues() = TextMenuValues{};
    EventSongFixture::TearDown();
  }
  // A sequence of texts (all selected unless said) and a note.
  int32_t SequenceOf(const std::vector<TextEventSpec>& texts, const std::vector<bool>& selected = {}) {
    std::vector<Cell> cells;
    uint32_t position = 0x100;
    // Positions run 0x100, 0x200 and so on, which keeps the events in ascending order as the list
    // is written.
    for (const TextEventSpec& t : texts) {
      std::vector<Cell> one = TextEventCells(t, position);
      cells.insert(cells.end(), one.begin(), one.end());
      position += 0x100;
    }
    // The note gives the list an event that is not a text, so the walks have something to pass
    // over.
    AppendNote(cells);
    const int32_t n = NewSeqWith(cells);
    std::vector<Ptr32> all = Texts(n);
    // Selection is set on the stored cells, after the sequence exists. An index beyond the end of
    // `selected` counts as selected, so an empty vector selects every text and {true, false}
    // leaves out the second of two.
    for (size_t i = 0; i < all.size(); ++i) EventCellRef(all[i]).SetSelected(i >= selected.size() || selected[i]);
    return n;
  }
  // Answers the addresses of the text events in list order. The walk first steps past continuation
  // cells to reach an event head, then goes event by event to the end marker. Tests call it again
  // after a change rather than keep old addresses.
  static std::vector<Ptr32> Texts(int32_t n) {
    std::vector<Ptr32> out;
    Ptr32 list = FirstEvent(kSequenceList, n);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if (TextEventHeaderRef::IsTextObject(span, c)) out.push_back(c);
    return out;
  }
  // Code and value must both match; each match adds 1 through the bool's conversion to int.
  static int CountNotices(NoticeCode code, int32_t value) {
    int n = 0;
    ForEachNotice(FillBuffer(), [&](NoticeRef notice) { n += notice.code() == code && notice.value() == value; });
    return n;
  }
  static std::vector<bool> Checks(ItemRun items) {
    std::vector<bool> out;
    for (SpecItem* item : items) out.push_back(ItemCheckMark(item));
    return out;
  }
};

TEST_F(ScoreTextMenusTest, TheSelectedTextsGiveTheirCommonValues) {
  const int32_t ref = FindOrCreateFontReference(FindFontIndex("Courier New"), false);
  ASSERT_GT(ref, 0);
  // Gives the bar numbers style a face of its own, so the cases can tell bits inherited from the
  // style from bits the text sets.
  GetTextStyle(kBarNumbersStyle).SetFace(kTextFaceBold | kTextFaceUnderline);
  const uint16_t bars = kBarNumbersStyle;
  struct Case {
    const char* what;
    std::vector<TextEventSpec> texts;
    std::vector<bool> selected;
    int count;
    TextMenuValues values;  // of the first selected text
    bool fontMixed, alignmentMixed, sizeMixed, faceMixed;
  };
  const int16_t plainFont = GetTextStyle(kPlainTextStyle).FontIndex();
  const int16_t courier = static_cast<int16_t>(FindFontIndex("Courier New"));
  // Sizes are the style's 10 points plus the change: 4 gives 14, and -40 would give -30 and is
  // held at 1. Face bits come from the text where its mask is set and from the style elsewhere:
  // mask 0x03 with face 0x02 over bold and underline turns bold off, italic on and keeps
  // underline. Alignment is compared by its low two bits, so 1 and 5 agree, and a face bit without
  // its mask bit makes no difference.
  const Case cases[] = {
      {"one text in its style", {{.text = "a", .style = bars, .sizeChange = 4, .alignment = 2}}, {}, 1,
       {plainFont, 2, 14, kTextFaceBold | kTextFaceUnderline}, false, false, false, false},
      {"the face mask chooses the text's bits",
       {{.text = "a", .style = bars, .faceMask = 0x03, .face = 0x02}}, {}, 1,
       {plainFont, 0, 10, kTextFaceItalic | kTextFaceUnderline}, false, false, false, false},
      {"a size change below the style's size gives 1", {{.text = "a", .sizeChange = -40}}, {}, 1,
       {plainFont, 0, 1, 0}, false, false, false, false},
      {"the font reference gives font and face", {{.kind = 61, .text = "la", .fontReference = uint16_t(ref)}}, {}, 1,
       {courier, 0, 10, 0}, false, false, false, false},
      {"two sizes", {{.text = "a"}, {.text = "b", .sizeChange = 2}}, {}, 2, {plainFont, 0, 10, 0}, false, false, true,
       false},
      {"an unselected text does not count", {{.text = "a"}, {.text = "b", .sizeChange = 2}}, {true, false}, 1,
       {plainFont, 0, 10, 0}, false, false, false, false},
      {"fonts, faces and alignments differ",
       {{.text = "a", .alignment = 1}, {.text = "b", .fontReference = uint16_t(ref), .face = 1, .alignment = 5}}, {},
       2, {plainFont, 1, 10, 0}, true, false, false, false},
      {"alignment bit 2 is not the menu's", {{.text = "a", .alignment = 1}, {.text = "b", .alignment = 5}}, {}, 2,
       {plainFont, 1, 10, 0}, false, false, false, false},
      {"faces differ", {{.text = "a", .faceMask = 1, .face = 1}, {.text = "b"}}, {}, 2, {plainFont, 0, 10, 1}, false,
       false, false, true},
      {"nothing selected", {{.text = "a"}}, {false}, 0, {}, false, false, false, false},
  };
  for (const Case& c : cases) {
    const int32_t n = SequenceOf(c.texts, c.selected);
    // Only this case's sequence is passed, so the selected texts of the sequences built for
    // earlier cases stay out of the result.
    const TextMenuSelection s = GatherTextMenuValues(&n, 1);
    EXPECT_EQ(s.texts, c.count) << c.what;
    // With no text counted there are no common values to compare, but the mixed flags must still
    // be false.
    if (c.count) {
      EXPECT_EQ(s.values, c.values) << c.what;
    }
    EXPECT_EQ(s.fontMixed, c.fontMixed) << c.what;
    EXPECT_EQ(s.alignmentMixed, c.alignmentMixed) << c.what;
    EXPECT_EQ(s.sizeMixed, c.sizeMixed) << c.what;
    EXPECT_EQ(s.faceMixed, c.faceMixed) << c.what;
  }
  // Over two sequences the texts of both count.
  const int32_t both[] = {SequenceOf({{.text = "a"}}), SequenceOf({{.text = "b", .sizeChange = 8}})};
  // The sizes are 10 and 18, one in each sequence, so the difference shows only when both are
  // gathered together.
  EXPECT_TRUE(GatherTextMenuValues(both, 2).sizeMixed);
  EXPECT_EQ(GatherTextMenuValues(both, 2).texts, 2);
}

TEST_F(ScoreTextMenusTest, CheckMarksFollowTheCommonValuesAndMixedValuesStayAsTheyWere) {
  const ItemRun sizes = TextSizeMenuItems();
  const ItemRun faces = TextFaceMenuItems();
  ASSERT_EQ(sizes.size(), 7u);
  ASSERT_EQ(faces.size(), 7u);
  // Two texts at 14 points, bold and italic.
  const int32_t same = SequenceOf({{.text = "a", .sizeChange = 4, .faceMask = 3, .face = 3},
                                   {.text = "b", .sizeChange = 4, .faceMask = 3, .face = 3}});
  UpdateTextMenusFor(&same, 1);
  EXPECT_EQ(CurrentTextMenuValues().size, 14);
  EXPECT_EQ(CurrentTextMenuValues().face, 3);
  // 10 points plus 4 is 14, the size of the fourth item.
  EXPECT_EQ(Checks(sizes), (std::vector<bool>{false, false, false, true, false, false, false}));
  // Item 0 is plain and items 1 and 2 are bold and italic, so face 3 checks two items at once.
  EXPECT_EQ(Checks(faces), (std::vector<bool>{false, true, true, false, false, false, false}));
  const int font = GetTextStyle(kPlainTextStyle).FontIndex();
  // A font index of -1 cast to size_t would reach far outside the font menu, so the test stops
  // here first.
  ASSERT_GE(font, 0);
  EXPECT_TRUE(ItemCheckMark(FontMenuItems()[static_cast<size_t>(font)]));
  // Two sizes: no size is checked and 14 stays current; the face is common.
  const int32_t mixed = SequenceOf({{.text = "a"}, {.text = "b", .sizeChange = 8}});
  UpdateTextMenusFor(&mixed, 1);
  EXPECT_EQ(CurrentTextMenuValues().size, 14) << "the previous size stays current";
  // Neither text sets a face, so 0 is a common value and replaces the 3 from before, unlike the
  // mixed size.
  EXPECT_EQ(CurrentTextMenuValues().face, 0);
  EXPECT_EQ(Checks(sizes), std::vector<bool>(7, false));
  EXPECT_EQ(Checks(faces), (std::vector<bool>{true, false, false, false, false, false, false})) << "plain";
  // Mixed faces and fonts check nothing in their menus.
  const int32_t ref = FindOrCreateFontReference(FindFontIndex("Courier New"), false);
  const int32_t fonts =
      SequenceOf({{.text = "a", .faceMask = 0x80, .face = 0x80}, {.text = "b", .fontReference = uint16_t(ref)}});
  UpdateTextMenusFor(&fonts, 1);
  EXPECT_EQ(Checks(faces), std::vector<bool>(7, false));
  EXPECT_EQ(Checks(FontMenuItems()), std::vector<bool>(FontMenuItems().size(), false));
  EXPECT_EQ(CurrentTextMenuValues().face, 0) << "the face before stays";
  // Both texts have 10 points, so the size is common again and replaces the 14 that the mixed
  // selection had left.
  EXPECT_EQ(CurrentTextMenuValues().size, 10);
  // The size item of "Other..." carries 32: a text of 32 points checks it.
  const int32_t big = SequenceOf({{.text = "a", .sizeChange = 22}});
  UpdateTextMenusFor(&big, 1);
  EXPECT_EQ(Checks(sizes), (std::vector<bool>{false, false, false, false, false, false, true}));
}

TEST_F(ScoreTextMenusTest, ASizeItemSetsThePlainTextSizeAndMeasuresItsTexts) {
  const int32_t n = SequenceOf({{.text = "Allegro"}});
  // Measures once at the original size, so the stored width is a valid baseline for the
  // comparisons below.
  RemeasureAllTexts();
  const int16_t before = TextEventHeaderRef(Texts(n)[0]).MeasuredWidth();
  ASSERT_GT(before, 0);
  EXPECT_EQ(TextSizeMenuCommand(24), 0);
  EXPECT_EQ(GetTextStyle(kPlainTextStyle).PointSize(), 24);
  EXPECT_EQ(CurrentTextMenuValues().size, 24);
  EXPECT_GT(TextEventHeaderRef(Texts(n)[0]).MeasuredWidth(), before);
  // The notice carries 0 for this change to one style; the Ctrl path below carries -1 instead.
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, 0), 1);
  EXPECT_TRUE(ItemCheckMark(TextSizeMenuItems()[5]));
  // With 0x200 added the command answers the item's check state: 1 for 24, the current size, and 0
  // for 9.
  EXPECT_EQ(TextSizeMenuCommand(24 | 0x200), 1);
  EXPECT_EQ(TextSizeMenuCommand(9 | 0x200), 0);
  // With Ctrl every text is measured and the notice names all styles.
  Input().modifiers = kModCtrl;
  SetScoreTextSize(9);
  EXPECT_EQ(GetTextStyle(kPlainTextStyle).PointSize(), 9);
  // The baseline was measured at 10 points, so 9 points must come out narrower than it, not just
  // narrower than at 24.
  EXPECT_LT(TextEventHeaderRef(Texts(n)[0]).MeasuredWidth(), before);
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, -1), 1);
  EXPECT_TRUE(ItemCheckMark(TextSizeMenuItems()[0]));
  // A size below 1 is refused.
  SetScoreTextSize(0);
  EXPECT_EQ(GetTextStyle(kPlainTextStyle).PointSize(), 9);
  EXPECT_EQ(CurrentTextMenuValues().size, 9);
}

TEST_F(ScoreTextMenusTest, AnOpenTextEditFollowsSizeAndFace) {
  struct Seen {
    int pixels = 0;
    int face = -1;
    int refreshed = 0;
  };
  // Static storage lets the hooks below write to it without a capture. It also outlives the test
  // body, which is why it is reset before use.
  static Seen seen;
  seen = Seen{};
  OpenTextEditHooks& hooks = TextMenuEditHooks();
  hooks.isOpen = [] { return true; };
  hooks.setFontSize = [](int pixels) { seen.pixels = pixels; };
  hooks.setFace = [](uint8_t face) { seen.face = face; };
  hooks.refresh = [] { ++seen.refreshed; };
  SetScoreTextSize(18);
  SetScoreTextFace(2);
  // The hooks are global, so they are put back before the checks; otherwise later tests would find
  // a text edit reported as open.
  hooks = OpenTextEditHooks{};
  // Points become pixels at 72 points to the inch: at 96 pixels per inch, 18 points give 24. The
  // lower bound of 1 applies when the scale's resolution is not positive.
  EXPECT_EQ(seen.pixels, 18 * std::max(ScoreScale().ppi, 1) / 72);
  EXPECT_EQ(seen.face, kTextFaceItalic);
  // The size change and the face change together cause one refresh, not one each.
  EXPECT_EQ(seen.refreshed, 1);
}

TEST_F(ScoreTextMenusTest, TheOtherItemOpensTheTextSizeDialogWhoseFieldSetsTheSize) {
  Input().screenX = 400;
  Input().screenY = 300;
  EXPECT_EQ(TextSizeMenuCommand(kOtherTextSize), 0);
  host::HWND dialog = OpenFormWindow(TextSizeDialogForm());
  ASSERT_NE(dialog, 0u);
  char title[32] = {};
  host::GetWindowTextA(dialog, title, sizeof title);
  EXPECT_STREQ(title, "Text Size");
  // The form is a list with a single placement whose child is the number field; the size check
  // guards the access to its first entry.
  const auto* list = As<ListItem>(TextSizeDialogForm());
  ASSERT_EQ(list->run.size(), 1u);
  const auto* field = As<ValueItem>(As<PlacementItem>(list->run[0])->child);
  EXPECT_EQ(field->head.minimum, 3);
  EXPECT_EQ(field->head.maximum, 127);
  ASSERT_NE(field->ownChange, nullptr);
  struct Typed {
    int32_t typed;
    int size;
  };
  for (const Typed& t : {Typed{40, 40}, Typed{200, 127}, Typed{1, 3}}) {
    // Calls the field's change handler directly, as if the number had been typed. It holds the
    // value in 3..127, so 200 becomes 127 and 1 becomes 3, whereas SetScoreTextSize refuses a size
    // below 1 and keeps the old one.
    field->ownChange(t.typed, 0, 0);
    EXPECT_EQ(GetTextStyle(kPlainTextStyle).PointSize(), t.size) << t.typed;
    EXPECT_EQ(CurrentTextMenuValues().size, t.size);
  }
  CloseTextSizeDialog();
}

TEST_F(ScoreTextMenusTest, AFaceChangeSetsMaskAndBitsOfTheSelectedTexts) {
  GetTextStyle(kBarNumbersStyle).SetFace(kTextFaceBold);
  const uint16_t bars = kBarNumbersStyle;
  struct Case {
    const char* what;
    TextEventSpec text;
    int value;
    uint8_t mask, face;
  };
  // The value's high byte names the bits to change and its low byte gives their new state; 0
  // clears everything. A mask bit stays only where the new state differs from the style: 0x0100
  // over a bold style needs mask 0x01 with face 0, while 0x0101 there drops the mask bit and
  // leaves the face bit set. Bits not named are kept: 0x4040 turns mask 0x84 into 0xC4 and face
  // 0x80 into 0xC0.
  const Case cases[] = {
      {"italic on over a plain style", {.text = "a"}, 0x0202, 0x02, 0x02},
      {"italic off again", {.text = "a", .faceMask = 0x02, .face = 0x02}, 0x0200, 0x00, 0x00},
      {"bold off over a bold style", {.text = "a", .style = bars}, 0x0100, 0x01, 0x00},
      {"bold on over a bold style is the style's", {.text = "a", .style = bars, .faceMask = 0x01}, 0x0101, 0x00,
       0x01},
      {"other bits stay", {.text = "a", .faceMask = 0x84, .face = 0x80}, 0x4040, 0xC4, 0xC0},
      {"plain clears mask and bits", {.text = "a", .faceMask = 0x86, .face = 0x82}, 0, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    const int32_t n = SequenceOf({c.text, c.text}, {true, false});
    // Cleared after the sequence is built, so notices from building it cannot add to the one
    // expected from the face change.
    SetFillIndex(0);
    FillBuffer()[0] = FillBuffer()[1] = 0;
    EXPECT_EQ(ApplyTextFaceChange(&n, 1, c.value), 1) << c.what;
    const std::vector<Ptr32> texts = Texts(n);
    TextEventHeaderRef changed(texts[0]), left(texts[1]);
    EXPECT_EQ(changed.FaceMask(), c.mask) << c.what;
    EXPECT_EQ(changed.Face(), c.face) << c.what;
    EXPECT_EQ(left.FaceMask(), c.text.faceMask) << c.what << ": unselected";
    EXPECT_EQ(left.Face(), c.text.face) << c.what << ": unselected";
    EXPECT_EQ(CountNotices(CN_SEQUENCE_CONTENT, n), 1) << c.what;
  }
  // With nothing selected the count of changed texts is 0.
  const int32_t none = SequenceOf({{.text = "a"}}, {false});
  EXPECT_EQ(ApplyTextFaceChange(&none, 1, 0x0202), 0);
}

TEST_F(ScoreTextMenusTest, AFaceChangeReachesTheSelectedGlobalTextsWhenAsked) {
  const int32_t n = SequenceOf({{.text = "a"}});
  ASSERT_NE(GetOrCreateObject(kGlobalObjectList, 16, 0), 0u);
  std::vector<Cell> cells = TextEventCells({.text = "Title"});
  const std::vector<Cell> footer = TextEventCells({.text = "Footer"}, 0x200);
  cells.insert(cells.end(), footer.begin(), footer.end());
  dirty();
  ASSERT_EQ(InsertEventSpace(ListEndMarker(ListSpan(FirstEvent(kGlobalObjectList, 16))),
                             static_cast<int32_t>(cells.size())),
            0);
  EndSongEdit();
  // The list's address is asked for after the space was inserted and the edit ended, so the cells
  // are written to where the list now stands.
  const Ptr32 list = FirstEvent(kGlobalObjectList, 16);
  for (size_t i = 0; i < cells.size(); ++i) {
    SetCellWord(list + static_cast<uint32_t>(i) * kEventCellSize, cells[i].word);
    SetCellData(list + static_cast<uint32_t>(i) * kEventCellSize, cells[i].data);
  }
  const Ptr32 title = list;
  const Ptr32 foot = list + 4 * kEventCellSize + kEventCellSize;  // behind the title's four and one text cell
  // Confirms that the computed offset lands on the footer's head cell before the test relies on
  // it.
  ASSERT_EQ(TextEventHeaderRef(foot).Kind(), 60);
  EventCellRef(title).SetSelected(true);
  // Without the global texts only the sequence's text changes.
  EXPECT_EQ(ApplyTextFaceChange(&n, 1, 0x0101), 1);
  // The title is selected too, yet it keeps its face because the call did not ask for the global
  // texts.
  EXPECT_EQ(TextEventHeaderRef(title).Face(), 0);
  EXPECT_EQ(CountNotices(CN_SCORE_SYMBOLS, -1) + CountNotices(CN_SCORE_SYMBOLS, 0), 0);
  // With them, the selected title as well; the unselected footer stays.
  SetFillIndex(0);
  FillBuffer()[0] = FillBuffer()[1] = 0;
  EXPECT_EQ(ApplyTextFaceChange(&n, 1, 0x0202, true), 2);
  // Only the italic bit is set, which also shows that the earlier bold change never reached the
  // title.
  EXPECT_EQ(TextEventHeaderRef(title).FaceMask(), 0x02);
  EXPECT_EQ(TextEventHeaderRef(title).Face(), 0x02);
  EXPECT_EQ(TextEventHeaderRef(foot).FaceMask(), 0);
  EXPECT_EQ(TextEventHeaderRef(foot).Face(), 0);
  int symbols = 0;
  // Counts by code alone, whatever value the notice carries, which CountNotices cannot do.
  ForEachNotice(FillBuffer(), [&](NoticeRef notice) { symbols += notice.code() == CN_SCORE_SYMBOLS; });
  EXPECT_EQ(symbols, 1);
  EXPECT_EQ(CountNotices(CN_SEQUENCE_CONTENT, n), 1);
}

TEST_F(ScoreTextMenusTest, FaceItemsToggleTheCurrentFaceAndNameTheUndoStep) {
  SetUndoName("Before");
  struct FaceStep {
    int item;
    uint8_t face;
  };
  // Each step builds on the face left by the one before: bold gives 0x01, item 6 adds 0x40, bold
  // again takes 0x01 away, plain clears the rest, and item 5 goes on and off.
  const FaceStep steps[] = {{1, 0x01}, {6, 0x41}, {1, 0x40}, {0, 0x00}, {5, 0x80}, {5, 0x00}};
  for (const FaceStep& s : steps) {
    EXPECT_EQ(TextFaceMenuCommand(s.item), 0);
    EXPECT_EQ(CurrentTextMenuValues().face, s.face) << s.item;
    for (int i = 0; i < kTextFaceItems; ++i) {
      const uint8_t bit = kTextFaceItemBits[i];
      // The plain item has no bit of its own, so it is checked exactly when the face is 0.
      const bool checked = bit ? (s.face & bit) != 0 : s.face == 0;
      EXPECT_EQ(ItemCheckMark(TextFaceMenuItems()[static_cast<size_t>(i)]), checked) << s.item << " " << i;
      // These queries must not toggle anything, or the faces expected in the following steps would
      // no longer add up.
      EXPECT_EQ(TextFaceMenuCommand(i | 0x200), checked ? 1 : 0);
    }
  }
  EXPECT_STREQ(GetUndoName(), "Text Face");
  // The items run from 0 to 6, so 7 and -1 are the nearest indexes outside them on either side.
  SetScoreTextFace(7);
  SetScoreTextFace(-1);
  EXPECT_EQ(CurrentTextMenuValues().face, 0) << "no such item";
}

}  // namespace
}  // namespace orvandel::testing
