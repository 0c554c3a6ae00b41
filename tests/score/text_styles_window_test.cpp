// The Text Styles window: the table's groups, order and columns, fonts that
// are not installed in parentheses with the line under the table, its menu,
// double clicks (new styles, renaming and its refusals), the font change
// with Ctrl over every style of the old font, face boxes and sizes; and
// the text-style selector field.
#include "score/window/text_styles_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/font_list.h"
#include "forms/mouse_input.h"
#include "forms/text_edit_box.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/automation/menus.h"
#include "host/gdi.h"
#include "host/user/input.h"
#include "host/user/menu_tracking.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/port_switching.h"
#include "platform/window_manager.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "score/model/text_style_record.h"
#include "score/model/text_styles.h"
#include "score/window/text_style_field.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "tests/forms/font_list_support.h"
#include "tests/platform/window_test_support.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

// Each test starts from a known state: four fonts, the song's styles in Times, no window state, no
// modifier keys and an empty notice buffer. Styles, font list, input and notices are global, so
// TearDown puts back what the base fixture does not own before it runs the base's own.
class TextStylesWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Arial 0, Courier New 1, Times 2, Times New Roman 3.  The song's
    // styles took their font from the font list as the song was made,
    // whatever an earlier test left in it (empty, or the machine's fonts):
    // they are set to Times, as a new song's are with these fonts, and
    // their indexes read again.
    InstallFontTable({{"Times New Roman"}, {"Arial"}, {"Courier New"}, {"Times"}});
    for (int32_t style : TextStyleOffsets()) GetTextStyle(style).SetFontName("Times");
    RefreshFontIndexes();
    ResetTextStylesWindowForTesting();
    Input().modifiers = 0;
    // Cleared last, so that notices from the style changes above do not enter a test's counts.
    ClearNotices();
  }
  void TearDown() override {
    // The edit box goes before its window: closing it can still write a name into a style.
    CloseTextEditBox();
    if (WindowRecord* r = TextStylesWindow()) CloseWindowRecord(r);
    ResetTextStylesWindowForTesting();
    Input().modifiers = 0;
    // Takes the place of the four-font table, which would otherwise stay in the global font list
    // for later tests.
    EnumerateFonts();
    WindowFixture::TearDown();
  }
  // Moves the fill position back to the start and zeroes the first two cells, so that
  // ForEachNotice finds nothing until a new notice is posted.
  static void ClearNotices() {
    SetFillIndex(0);
    FillBuffer()[0] = FillBuffer()[1] = 0;
  }
  // Code and value must both match. For CN_TEXT_STYLE the tests expect a style's offset for a
  // change to that style, 0 for a style just made by the menu, and -1 when several styles may have
  // changed.
  static int CountNotices(NoticeCode code, int32_t value) {
    int n = 0;
    ForEachNotice(FillBuffer(), [&](NoticeRef notice) { n += notice.code() == code && notice.value() == value; });
    return n;
  }
  static std::vector<std::string> RowNames(const TextStylesLayout& l) {
    std::vector<std::string> out;
    for (const TextStylesRow& r : l.rows) out.push_back(GetTextStyle(r.style).Name());
    return out;
  }
  static size_t StyleCount() { return TextStyleOffsets().size(); }
  // Returns the offset of the first style with this name, or -1 when there is none.
  static int32_t StyleNamed(const std::string& name) {
    for (int32_t s : TextStyleOffsets())
      if (GetTextStyle(s).Name() == name) return s;
    return -1;
  }
  // The window open with its port current, as its drawing and clicks run.
  WindowRecord* OpenWindow(int32_t style = -1) {
    WindowRecord* record = OpenTextStylesWindow(style);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value;
    // callers that need the record check it for null themselves.
    EXPECT_NE(record, nullptr);
    if (record) {
      MakeWindowPort(record);
      SetCurrentWindowRecord(record);
    }
    return record;
  }
  // Counts the pixels of the current port that are not white. The mask drops the top byte, so a
  // result of 0xFFFFFFFF counts as white too. The port must be the window's, which OpenWindow sees
  // to.
  static int InkIn(int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += (host::GetPixel(Port().dc, i, j) & 0x00FFFFFF) != 0x00FFFFFF;
    return n;
  }
};

// Beyond the song's list: a slot that holds no style.
constexpr int32_t kFreeSlot = 30000;

// The nine system styles in display order. They fill rows 0 to 8, so the first user style stands
// in row 9.
const std::vector<std::string> kSystemNames = {"Bar Numbers",     "Instrument Names", "Mult. Rests",
                                               "Page Numbers",    "Plain Text",       "Repeat Endings",
                                               "Tablature",       "Tempo Symbols",    "Tuplets"};

// The two user styles are made in the reverse of their display order, so a table in order of
// creation would fail.
TEST_F(TextStylesWindowTest, TheTableListsThreeGroupsInDisplayOrder) {
  CreateTextStyle(-1, "beta", "", "Arial", 12, 0, 0);
  CreateTextStyle(-1, "Alpha", "", "Arial", 12, 0, 0);
  const int32_t ref = FindOrCreateFontReference(FindFontIndex("Courier New"), false);
  ASSERT_GT(ref, 0);
  // Without the font references: system styles, a line, user styles.
  TextStylesLayout l = LayOutTextStyles(false, 8, 16);
  std::vector<std::string> expected = kSystemNames;
  expected.insert(expected.end(), {"Alpha", "beta"});
  EXPECT_EQ(RowNames(l), expected);
  ASSERT_EQ(l.separators.size(), 1u);
  // rows[8] is the last system style. With rows 16 pixels high its last pixel row is y + 15, and
  // the line must lie strictly between that and the top of row 9.
  EXPECT_GT(l.separators[0], l.rows[8].y + 16 - 1);
  EXPECT_LT(l.separators[0], l.rows[9].y);
  EXPECT_FALSE(l.fontsMissing);
  // The sort links follow the same order.
  EXPECT_EQ(TextStylesInOrder().back(), ref) << "font references last";
  // With them: a third group behind a second line.
  l = LayOutTextStyles(true, 8, 16);
  // The reference existed during the first layout as well; the flag alone decides whether it gets
  // a row.
  expected.push_back("Font Reference");
  EXPECT_EQ(RowNames(l), expected);
  EXPECT_EQ(l.separators.size(), 2u);
  EXPECT_EQ(l.rows.back().group, 2);
  // The columns: name 24, font 20 and size 6 characters, then five boxes.
  EXPECT_EQ(l.fontX - l.nameX, 24 * 8);
  // With characters 8 pixels wide the three text columns measure 192, 160 and 48 pixels.
  EXPECT_EQ(l.sizeX - l.fontX, 20 * 8);
  EXPECT_EQ(l.facesX - l.sizeX, 6 * 8);
  EXPECT_EQ(l.right - l.facesX, 5 * l.faceWidth);
}

TEST_F(TextStylesWindowTest, AFontThatIsNotInstalledShowsInParenthesesAndTheLineUnderTheTable) {
  const int32_t mine = CreateTextStyle(-1, "Mine", "", "Arial", 12, 0, 0);
  // The text of an installed font has a space where that of a missing one has its opening
  // parenthesis.
  EXPECT_EQ(TextStyleFontText(mine), " Arial") << "the marked name";
  GetTextStyle(mine).SetFontName("Font Of Another Machine");
  // Setting a name does not look the font up; this call does, and gives -1 to a name that is not
  // in the list.
  RefreshFontIndexes();
  EXPECT_EQ(GetTextStyle(mine).FontIndex(), -1);
  EXPECT_EQ(TextStyleFontText(mine), "(Font Of Another Machine)");
  TextStylesLayout l = LayOutTextStyles(false, 8, 16);
  EXPECT_TRUE(l.fontsMissing);
  EXPECT_GE(l.missingLineY, l.tableBottom);
  // A font reference counts only while the references are listed.
  GetTextStyle(mine).SetFontName("Arial");
  // From here on the reference's font is the only missing one, so the two layouts below differ by
  // the flag alone.
  RefreshFontIndexes();
  const int32_t ref = FindOrCreateFontReference(FindFontIndex("Courier New"), false);
  GetTextStyle(ref).SetFontName("Gone");
  RefreshFontIndexes();
  EXPECT_FALSE(LayOutTextStyles(false, 8, 16).fontsMissing);
  EXPECT_TRUE(LayOutTextStyles(true, 8, 16).fontsMissing);
  // An index beyond the font list (not yet read again from the name) names
  // no installed font either: the column and the line agree.
  GetTextStyle(mine).SetFontIndex(static_cast<int16_t>(FontListSize()));
  // The index decides, not the name: the valid indexes are 0 to 3, this one is 4, and so Arial is
  // put in parentheses although it is installed. The reference is not listed in the next layout,
  // so the missing font found there is this style's.
  EXPECT_EQ(TextStyleFontText(mine), "(Arial)");
  EXPECT_TRUE(LayOutTextStyles(false, 8, 16).fontsMissing);
}

TEST_F(TextStylesWindowTest, PointsHitRowsAndColumns) {
  // Gives the table a third group, so that its last row is a font reference.
  const int32_t ref = FindOrCreateFontReference(FindFontIndex("Arial"), false);
  ASSERT_GT(ref, 0);
  const TextStylesLayout l = LayOutTextStyles(true, 8, 16);
  const TextStylesRow& first = l.rows.front();
  const TextStylesRow& last = l.rows.back();
  ASSERT_EQ(last.group, 2);
  struct Case {
    int x, y;
    int row;
    TextStylesColumn column;
    int box;
  };
  const int lastRow = static_cast<int>(l.rows.size()) - 1;
  // The points lie on the edges of the areas. A column includes its left edge, y + 15 is the last
  // pixel row of a row 16 high, and l.right is already outside. One pixel into the fifth box gives
  // box 4, as boxes count from 0.
  const Case cases[] = {
      {l.nameX + 2, first.y + 2, 0, TextStylesColumn::kName, -1},
      {l.fontX, first.y + 15, 0, TextStylesColumn::kFont, -1},
      {l.sizeX + 3, first.y, 0, TextStylesColumn::kSize, -1},
      {l.facesX, first.y, 0, TextStylesColumn::kFace, 0},
      {l.facesX + 4 * l.faceWidth + 1, first.y, 0, TextStylesColumn::kFace, 4},
      {l.right, first.y, 0, TextStylesColumn::kNone, -1},
      {l.nameX + 2, l.headerY, -1, TextStylesColumn::kNone, -1},
      {l.nameX + 2, l.tableBottom + 1, -1, TextStylesColumn::kNone, -1},
      // A font reference has no size or face boxes.
      {l.sizeX + 3, last.y, lastRow, TextStylesColumn::kNone, -1},
      {l.facesX + 1, last.y, lastRow, TextStylesColumn::kNone, -1},
      {l.fontX + 1, last.y, lastRow, TextStylesColumn::kFont, -1},
  };
  for (const Case& c : cases) {
    const TextStylesHit hit = HitTextStyles(l, c.x, c.y);
    EXPECT_EQ(hit.row, c.row) << c.x << "," << c.y;
    // For a point outside the rows only the row of -1 is checked; column and box are left open.
    if (c.row >= 0) {
      EXPECT_EQ(hit.column, c.column) << c.x << "," << c.y;
      EXPECT_EQ(hit.faceBox, c.box) << c.x << "," << c.y;
    }
  }
}

TEST_F(TextStylesWindowTest, TheMenuMakesStylesTogglesTheReferencesAndDeletesTheUnusedOnes) {
  const int32_t n = NewTextStyle();
  ASSERT_GE(n, 0);
  TextStyleRef s = GetTextStyle(n);
  EXPECT_EQ(s.Name(), "* New Text Style");
  EXPECT_EQ(s.Sample(), "123");
  EXPECT_EQ(s.PointSize(), 12);
  EXPECT_EQ(s.Face(), 0);
  EXPECT_EQ(s.Flags(), 0);
  EXPECT_EQ(s.FontName(), "Times") << "the shortest Times face";
  // The notice carries 0 and not the new style's offset.
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, 0), 1);
  EXPECT_FALSE(ShowingFontReferences());
  ToggleShowFontReferences();
  EXPECT_TRUE(ShowingFontReferences());
  ToggleShowFontReferences();
  EXPECT_FALSE(ShowingFontReferences());
  // One reference named by a lyric of a sequence, one named by none.
  const int32_t used = FindOrCreateFontReference(FindFontIndex("Courier New"), false);
  const int32_t unused = FindOrCreateFontReference(FindFontIndex("Arial"), false);
  // The lyric names the reference by its offset. Once NewSeqWith has put it into a sequence, the
  // deletion below must find it in use and keep it.
  std::vector<Cell> cells = TextEventCells({.kind = 61, .text = "la", .fontReference = uint16_t(used)});
  AppendNote(cells);
  NewSeqWith(cells);
  ClearNotices();
  // The result is the number of references deleted; one notice with value -1 stands for the whole
  // run.
  EXPECT_EQ(DeleteUnusedFontReferences(), 1);
  EXPECT_TRUE(IsTextStyle(used));
  EXPECT_FALSE(IsTextStyle(unused));
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, -1), 1);
  // The menu's items run the same.
  const auto* bar = As<MenuContainerItem>(TextStylesMenuBar());
  ASSERT_EQ(bar->children.size(), 1u);
  const auto* entry = As<ButtonItem>(bar->children[0]);
  ASSERT_EQ(entry->menu.size(), 3u);
  const char* labels[] = {"New Text Style", " Show Font References", "Delete Unused References"};
  for (size_t i = 0; i < 3; ++i) EXPECT_STREQ(As<MenuCommandItem>(entry->menu[i])->label.Get(), labels[i]);
  const auto* show = As<MenuCommandItem>(entry->menu[1]);
  // Called with 0x200 the command reports whether the references are shown and changes nothing;
  // called with 0 it does its work. The same call therefore gives 0 before the toggle and 1 after
  // it.
  EXPECT_EQ(show->command(0x200), 0);
  show->command(0);
  EXPECT_EQ(show->command(0x200), 1);
  const size_t before = StyleCount();
  As<MenuCommandItem>(entry->menu[0])->command(0);
  EXPECT_EQ(StyleCount(), before + 1);
}

TEST_F(TextStylesWindowTest, SystemStylesAndFontReferencesCannotBeRenamed) {
  OpenWindow();
  const int32_t ref = FindOrCreateFontReference(FindFontIndex("Arial"), false);
  struct Case {
    int32_t style;
    const char* alert;
  };
  for (const Case& c : {Case{kPlainTextStyle, kSystemStyleRenameAlert}, Case{ref, kFontReferenceRenameAlert}}) {
    // Emptied for each case, so that the one alert found belongs to this refusal.
    alerts().clear();
    EXPECT_FALSE(RenameTextStyle(c.style));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0], c.alert);
  }
  // A refused rename leaves the name as it was.
  EXPECT_EQ(GetTextStyle(kPlainTextStyle).Name(), "Plain Text");
}

TEST_F(TextStylesWindowTest, DoubleClicksMakeANewStyleOrRenameAUserStyle) {
  ToggleShowFontReferences();
  OpenWindow();
  const TextStylesLayout l = TextStylesWindowLayout();
  // Below the last row: a new style.
  const size_t before = StyleCount();
  // The last argument is the click count; 2 is a double click.
  TextStylesClick(l.nameX + 4, l.tableBottom + 2, 2);
  EXPECT_EQ(StyleCount(), before + 1);
  const int32_t made = StyleNamed("* New Text Style");
  ASSERT_GE(made, 0);
  // A single click there does nothing.
  TextStylesClick(l.nameX + 4, l.tableBottom + 30, 1);
  EXPECT_EQ(StyleCount(), before + 1);
  // A double click on the new style's name opens the edit of its name.
  const TextStylesLayout now = TextStylesWindowLayout();
  int y = -1;
  // The new style added a row, so its place is looked up in a layout read after it was made.
  for (const TextStylesRow& r : now.rows)
    if (r.style == made) y = r.y;
  ASSERT_GE(y, 0);
  alerts().clear();
  TextStylesClick(now.nameX + 2, y + 2, 2);
  EXPECT_TRUE(alerts().empty());
  // The double click selects the row as well as opening the edit.
  EXPECT_EQ(TextStylesSelectedStyle(), made);
  ASSERT_NE(TextEditField(), 0u) << "the edit box is open";
  ClearNotices();
  // What is typed there becomes the name, cut to 23 characters.
  host::SetWindowTextA(TextEditField(), "Lyrics in a style named at length");
  // Closing the box is what writes the name; until then the typed text is only in the edit field.
  EXPECT_EQ(CloseTextEditBox(), 1);
  // The 23 characters kept are "Lyrics in a style named".
  EXPECT_EQ(GetTextStyle(made).Name(), std::string("Lyrics in a style named at length").substr(0, 23));
  // A rename posts the style's own offset, unlike the making of a style.
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, made), 1);
  // A double click on a system style's name is refused.
  TextStylesClick(now.nameX + 2, now.rows[0].y + 2, 2);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], kSystemStyleRenameAlert);
}

TEST_F(TextStylesWindowTest, ChoosingAFontWithCtrlChangesEveryStyleOfTheOldFont) {
  const int arial = FindFontIndex("Arial");
  const int courier = FindFontIndex("Courier New");
  const int32_t a = CreateTextStyle(-1, "A", "", "Arial", 12, 0, 0);
  const int32_t b = CreateTextStyle(-1, "B", "", "Arial", 14, 0, 0);
  const int32_t c = CreateTextStyle(-1, "C", "", "Courier New", 12, 0, 0);
  // Puts a system style in Arial too, so that the change with Ctrl has to reach beyond the user
  // styles.
  SetTextStyleFont(kPlainTextStyle, "Arial", 10, 0);
  std::vector<Cell> cells = TextEventCells({.text = "Allegro moderato"});
  AppendNote(cells);
  const int32_t n = NewSeqWith(cells);
  // Measures the text with the present fonts first, so that the width kept below is a real one to
  // compare with.
  RemeasureAllTexts();
  Ptr32 list = FirstEvent(kSequenceList, n);
  const CellSpan span = ListSpan(list);
  const Ptr32 text = SkipContinuations(span, list);
  // Makes sure that the walk ended on a text object before its measured width is read.
  ASSERT_TRUE(TextEventHeaderRef::IsTextObject(span, text));
  const int16_t width = TextEventHeaderRef(text).MeasuredWidth();
  // Without the window, or without Ctrl, only the chosen style changes.
  ClearNotices();
  // The last argument says that Ctrl is held. It has no effect here, as no Text Styles window is
  // open.
  ASSERT_TRUE(ChangeTextStyleFont(a, courier, true));
  EXPECT_EQ(GetTextStyle(a).FontName(), "Courier New");
  EXPECT_EQ(GetTextStyle(b).FontName(), "Arial") << "no Text Styles window";
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, a), 1);
  // Back to Arial, so that the next change again starts with A and B in the same font.
  ASSERT_TRUE(ChangeTextStyleFont(a, arial, false));
  OpenWindow(a);
  EXPECT_EQ(TextStylesSelectedStyle(), a);
  ClearNotices();
  ASSERT_TRUE(ChangeTextStyleFont(a, courier, false));
  EXPECT_EQ(GetTextStyle(b).FontName(), "Arial");
  EXPECT_EQ(GetTextStyle(kPlainTextStyle).FontName(), "Arial");
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, a), 1);
  ASSERT_TRUE(ChangeTextStyleFont(a, arial, false));
  // With Ctrl in the window: every style of the old font, both indexes.
  ClearNotices();
  // The old font is that of the style passed in, B, although the window has A selected.
  ASSERT_TRUE(ChangeTextStyleFont(b, courier, true));
  for (int32_t s : {a, b, kPlainTextStyle}) {
    EXPECT_EQ(GetTextStyle(s).FontName(), "Courier New") << s;
    EXPECT_EQ(GetTextStyle(s).FontIndex(), courier) << s;
    EXPECT_EQ(GetTextStyle(s).SecondFontIndex(), courier) << s;
  }
  EXPECT_EQ(GetTextStyle(c).FontName(), "Courier New");
  EXPECT_EQ(GetTextStyle(kBarNumbersStyle).FontName(), "Times") << "another font stays";
  // One notice with -1 covers all the styles changed, in place of one for each.
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, -1), 1);
  EXPECT_NE(TextEventHeaderRef(text).MeasuredWidth(), width) << "the texts were measured again";
  // Indexes outside the list and free slots change nothing.
  EXPECT_FALSE(ChangeTextStyleFont(a, -1, false));
  // The list's size is one past its last index, the smallest index that is too large.
  EXPECT_FALSE(ChangeTextStyleFont(a, FontListSize(), false));
  EXPECT_FALSE(ChangeTextStyleFont(kFreeSlot, arial, false));
}

TEST_F(TextStylesWindowTest, FaceBoxesAndSizesChangeTheStyleRecord) {
  const int32_t s = CreateTextStyle(-1, "S", "", "Arial", 12, 0, 0);
  const int32_t ref = FindOrCreateFontReference(FindFontIndex("Arial"), false);
  ClearNotices();
  // Each call flips its bit and leaves the others: 0 becomes 0x80, then 0x81, and the second 0x80
  // leaves 0x01. Each of the three posts a notice.
  EXPECT_TRUE(ToggleTextStyleFace(s, 0x80));
  EXPECT_TRUE(ToggleTextStyleFace(s, 0x01));
  EXPECT_EQ(GetTextStyle(s).Face(), 0x81);
  EXPECT_TRUE(ToggleTextStyleFace(s, 0x80));
  EXPECT_EQ(GetTextStyle(s).Face(), 0x01);
  EXPECT_EQ(CountNotices(CN_TEXT_STYLE, s), 3);
  struct Case {
    int size;
    int stored;
  };
  // Sizes are held between 6 and 256: 5 and -4 are stored as 6, 300 as 256, and 20 stays.
  for (const Case& c : {Case{20, 20}, Case{5, 6}, Case{300, 256}, Case{-4, 6}}) {
    SetTextStyleSize(s, c.size);
    EXPECT_EQ(GetTextStyle(s).PointSize(), c.stored) << c.size;
  }
  EXPECT_FALSE(ToggleTextStyleFace(ref, 0x01)) << "a font reference shows no face";
  EXPECT_FALSE(SetTextStyleSize(ref, 20));
  EXPECT_FALSE(SetTextStyleSize(kFreeSlot, 20));
}

TEST_F(TextStylesWindowTest, TheWindowDrawsItsTableAndTheLineForMissingFonts) {
  OpenWindow();
  DrawTextStylesWindow();
  TextStylesLayout l = TextStylesWindowLayout();
  const int lh = l.rowHeight;
  ASSERT_FALSE(l.rows.empty());
  const TextStylesRow& row = l.rows.front();
  EXPECT_GT(InkIn(l.nameX, row.y, l.fontX - l.nameX, lh), 0) << "the name";
  EXPECT_GT(InkIn(l.fontX, row.y, l.sizeX - l.fontX, lh), 0) << "the font";
  EXPECT_GT(InkIn(l.sizeX, row.y, l.facesX - l.sizeX, lh), 0) << "the size";
  EXPECT_GT(InkIn(l.facesX, row.y, l.right - l.facesX, lh), 0) << "the face boxes";
  EXPECT_EQ(InkIn(l.nameX, l.missingLineY, 300, lh), 0) << "every font installed";
  // A bold style's first box differs from a plain style's.
  const int plainBox = InkIn(l.facesX, row.y, l.faceWidth, lh);
  GetTextStyle(row.style).SetFace(0x01);
  DrawTextStylesWindow();
  EXPECT_NE(InkIn(l.facesX, row.y, l.faceWidth, lh), plainBox);
  // A font of another machine: the line under the table.
  GetTextStyle(kTablatureStyle).SetFontName("Font Of Another Machine");
  RefreshFontIndexes();
  DrawTextStylesWindow();
  // Read again, as the place of the line may have changed with the missing font.
  l = TextStylesWindowLayout();
  EXPECT_GT(InkIn(l.nameX, l.missingLineY, 300, lh), 0);
  // The picture of the window, for a look by eye.
  EXPECT_TRUE(host::automation::SaveWindowImage(TextStylesWindow()->window,
                                                ::testing::TempDir() + "text_styles_window.png"));
}

TEST_F(TextStylesWindowTest, TheSelectorFieldDrawsItsStyleAndListsTheStylesInOrder) {
  CreateTextStyle(-1, "Zed", "", "Arial", 12, 0, 0);
  CreateTextStyle(-1, "Alpha", "", "Arial", 12, 0, 0);
  // The list is walked along the sort links, so they are put in order after the two styles are
  // made.
  SortTextStyles();
  std::vector<std::string> listed;
  // LIST_END passed in asks for the first style, and LIST_END returned ends the walk. The limit of
  // 100 stops the test if the links never end.
  for (int32_t v = TextStyleListValue(LIST_END, nullptr); v != LIST_END && listed.size() < 100;
       v = TextStyleListValue(v, nullptr))
    listed.push_back(GetTextStyle(v).Name());
  std::vector<std::string> expected = kSystemNames;
  expected.insert(expected.end(), {"Alpha", "Zed"});
  EXPECT_EQ(listed, expected);
  // A link that leads round in a circle ends the list.
  const std::vector<int32_t> order = TextStylesInOrder();
  GetTextStyle(order[3]).SetSortLink(static_cast<int16_t>(order[1]));
  EXPECT_EQ(TextStylesInOrder().size(), 4u);
  GetTextStyle(order[3]).SetSortLink(static_cast<int16_t>(kFreeSlot));
  EXPECT_EQ(TextStylesInOrder().size(), 4u) << "a link to a free slot ends the order";
  GetTextStyle(order[3]).SetSortLink(3);
  EXPECT_EQ(TextStylesInOrder().size(), 4u) << "a link that is no offset ends the order";
  // The field's type: a 16-bit signed offset drawn by name.
  CustomValueType t = TextStyleFieldType();
  EXPECT_EQ(t.draw, &DrawTextStyleField);
  EXPECT_EQ(t.change, &TextStyleFieldChange);
  // The offset is stored low byte first with a high byte of 0, which holds as long as the offset
  // fits in one byte.
  uint8_t data[2] = {static_cast<uint8_t>(kTupletsStyle), 0};
  EXPECT_EQ(GetFieldValue(t.spec(), data), kTupletsStyle);
}

// Where ClickFontColumn clicks. A function run by CallWindowFunction takes two plain numbers and
// cannot capture a position, so the test leaves it in g_fontClick before the call.
struct FontClick {
  int x = 0, y = 0;
};
FontClick g_fontClick;
// The click opens the font list and comes back when the menu has closed.
int32_t ClickFontColumn(int32_t, int32_t) {
  TextStylesClick(g_fontClick.x, g_fontClick.y, 1);
  return 0;
}

TEST_F(TextStylesWindowTest, TheFontColumnOpensTheFontListWhoseChoiceGoesToTheStyle) {
  const int32_t a = CreateTextStyle(-1, "A", "", "Arial", 12, 0, 0);
  const int32_t b = CreateTextStyle(-1, "B", "", "Arial", 12, 0, 0);
  WindowRecord* record = OpenWindow();
  ASSERT_NE(record, nullptr);
  const int courier = FindFontIndex("Courier New");
  struct Case {
    const char* what;
    uint16_t modifiers;
    const char* fontOfB;
  };
  const Case cases[] = {{"a plain click: the style alone", 0, "Arial"},
                        {"with Ctrl: every style of the old font", kModCtrl, "Courier New"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both styles go back to Arial in each round, as the round before changed one or both of them.
    SetTextStyleFont(a, "Arial", 12, 0);
    SetTextStyleFont(b, "Arial", 12, 0);
    const TextStylesLayout l = TextStylesWindowLayout();
    int y = -1;
    for (const TextStylesRow& r : l.rows)
      if (r.style == a) y = r.y;
    ASSERT_GE(y, 0);
    std::vector<std::string> shown;
    // The click does not return while the menu is open, so the choice has to be made from inside
    // the menu's loop. The hook runs there when the loop is idle.
    host::SetMenuIdleHook([courier, &shown] {
      host::MenuLoopView v = host::CurrentMenuLoop();
      // The loop can be idle before the popup is up; the hook then waits for a later call.
      if (v.popups.empty()) return;
      // The hook may run more than once, so the labels are taken only the first time.
      if (shown.empty())
        for (const host::automation::MenuItemState& item : host::automation::OpenMenuItemStates())
          shown.push_back(item.label);
      // The menu lists the fonts in the order of the font list, so a font's index is also that of
      // its item.
      const host::RECT r = v.popups[0].items[static_cast<size_t>(courier)];
      const host::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      // The pointer is moved onto the item first, then the button is pressed and released there.
      host::InjectMouseMove(p);
      host::InjectMouseButton(0, true, p);
      host::InjectMouseButton(0, false, p);
    });
    g_fontClick = FontClick{l.fontX + 4, y + 2};
    Input().modifiers = c.modifiers;
    CallWindowFunction(record, ClickFontColumn);
    // Removed before this round ends, as the hook holds a reference to the local list of labels.
    host::SetMenuIdleHook(nullptr);
    host::automation::RunUntilIdle();
    // Released only after the choice is done, so that Ctrl counts as held for the whole of it.
    Input().modifiers = 0;
    EXPECT_EQ(shown.size(), static_cast<size_t>(FontListSize())) << "one item per font";
    EXPECT_EQ(GetTextStyle(a).FontName(), "Courier New");
    EXPECT_EQ(GetTextStyle(a).FontIndex(), courier);
    EXPECT_EQ(GetTextStyle(a).SecondFontIndex(), courier);
    EXPECT_EQ(GetTextStyle(b).FontName(), c.fontOfB);
  }
}

TEST_F(TextStylesWindowTest, ADoubleClickOnTheSelectorFieldOpensTheWindowOnItsStyle) {
  CustomValueType t = TextStyleFieldType();
  uint8_t data[2] = {static_cast<uint8_t>(kBarNumbersStyle), 0};
  WalkContext& w = Walk();
  // The field's change function takes its item and its value from the walk context, so both are
  // set by hand, as a click in a form would find them.
  w.currentItem = t.spec();
  w.fieldData = data;
  Input().clickCount = 2;
  EXPECT_EQ(TextStyleFieldChange(0, 0), 0);
  Input().clickCount = 1;
  ASSERT_NE(TextStylesWindow(), nullptr);
  EXPECT_EQ(TextStylesSelectedStyle(), kBarNumbersStyle);
  // The context outlives the test, and its data pointer leads to a local array.
  w.currentItem = nullptr;
  w.fieldData = nullptr;
}

TEST_F(TextStylesWindowTest, TheWindowRedrawsOnTextStyleNoticesOfItsSong) {
  WindowRecord* record = OpenWindow();
  ASSERT_NE(record, nullptr);
  struct Case {
    NoticeCode code;
    bool redrawn;
  };
  for (const Case& c : {Case{CN_SEQUENCE_CONTENT, false}, Case{CN_TEXT_STYLE, true}}) {
    // Finishes any painting still due, and the next line marks the whole window valid, so an
    // update area found later can only come from the notice.
    host::automation::RunUntilIdle();
    host::ValidateRect(record->window, nullptr);
    PostCurWindowNotice(c.code, 0);
    // Posting only queues the notice; this call delivers it to the window.
    uperiodic();
    host::RECT r{};
    // A result other than 0 means that part of the window waits to be redrawn. The sequence notice
    // must leave it valid, the text style notice must not.
    EXPECT_EQ(host::GetUpdateRect(record->window, &r, 0) != 0, c.redrawn) << c.code;
  }
}

}  // namespace
}  // namespace orvandel::testing
