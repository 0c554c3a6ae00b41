// Boxed text: fitting a text into a width (figure space, clipping,
// erasing), field text under the field flags, the font chosen by the cell
// height, labelled boxes and the coloured field drawers.  Widths come from
// the host's fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/color_schemes.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

class BoxedTextTest : public WidgetTest {};

TEST_F(BoxedTextTest, ATextOneFigureSpaceTooWideLosesTheFigureSpace) {
  const int line = Port().lineHeight;
  const int w = TextWidth("12");
  // The literal is split because a hex escape takes as many hex digits as follow: written in one
  // piece, the 1 and the 2 would become part of the escape.
  ASSERT_GT(TextWidth("\xA0" "12"), w) << "the figure space makes it too wide";
  DrawTextAt(10, 10, "12");
  const std::string plain = Snapshot(0, 10, 80, line);
  Clear();
  // The answer is the width of the two digits alone, so a caller that advances by it doesn't count
  // the dropped figure space.
  EXPECT_EQ(DrawTextFitted(10, 10, "\xA0" "12", w, 0), w);
  EXPECT_EQ(Snapshot(0, 10, 80, line), plain) << "drawn whole without the figure space";

  // Two pixels more room: the gap at the left is erased and the text moves
  // right by it.
  UseDistinctColours();
  Clear();
  // With w + 2 pixels the columns 10 and 11 are left over. They take the background colour over
  // the full line height, and the digits start at 12.
  DrawTextFitted(10, 40, "\xA0" "12", w + 2, 0);
  EXPECT_EQ(Pixel(10, 40), back_);
  EXPECT_EQ(Pixel(11, 40 + line - 1), back_);
}

TEST_F(BoxedTextTest, OtherTooWideTextsAreClippedAtTheWidth) {
  const int line = Port().lineHeight;
  const int w = TextWidth("12");
  // The clipped draw would prove little if the text barely overran; more than 4 pixels of excess
  // also leaves something to find right of 10 + w + 2 when the text is drawn without limit.
  ASSERT_GT(TextWidth("1234"), w + 4);
  DrawTextFitted(10, 10, "1234", w, 0);
  EXPECT_GT(InkIn(10, 10, w, line), 0);
  EXPECT_EQ(InkIn(10 + w, 10, 60, line), 0) << "nothing right of x + width";
  // The drawer narrows the shared clip for its own use. Left narrowed, it would cut off whatever
  // is drawn next.
  EXPECT_EQ(Walk().clipRight, kWidth) << "the clip is put back";

  // A negative width draws without limit.
  Clear();
  EXPECT_EQ(DrawTextFitted(10, 10, "1234", -1, 0), TextWidth("1234"));
  EXPECT_GT(InkIn(10 + w + 2, 10, 60, line), 0);
}

TEST_F(BoxedTextTest, AFittingTextErasesTheRestOfTheWidth) {
  UseDistinctColours();
  const int line = Port().lineHeight;
  const int t = TextWidth("7");
  // The answer is the width of the text, not that of the area painted, which is 20 pixels wider.
  EXPECT_EQ(DrawTextFitted(10, 10, "7", t + 20, 0), t);
  EXPECT_EQ(CountColour(10 + t, 10, 20, line, back_), 20 * line) << "erased with the background";
  EXPECT_EQ(Pixel(10 + t + 5, 12), back_);
  // The range is half open: the last column erased is 10 + t + 19, and this one keeps the page's
  // white.
  EXPECT_EQ(Pixel(10 + t + 20, 12), 0x00FFFFFFu) << "nothing past the width";
}

TEST_F(BoxedTextTest, FieldTextDropsTrailingBlanksAndFillsUnderTheFlags) {
  UseDistinctColours();
  const int line = Port().lineHeight;
  const int t = TextWidth("Ab");
  SetFieldTextFlags(0, kFieldFill);
  // A count of 0 takes the whole text, and the three trailing blanks are neither measured nor
  // included in the answer.
  EXPECT_EQ(DrawFieldText(0, 10, 10, 100, "Ab   "), t);
  EXPECT_EQ(Pixel(10 + t + 1, 10), back_) << "the rest of the line filled";
  EXPECT_EQ(Pixel(10 + 99, 10 + line - 1), back_);
  // A width of 100 from x = 10 fills the columns 10 to 109, so column 110 is the first one left
  // alone.
  EXPECT_EQ(Pixel(10 + 100, 10), 0x00FFFFFFu);

  // Only the first n bytes.
  Clear();
  EXPECT_EQ(DrawFieldText(1, 10, 10, 100, "Ab"), TextWidth("A"));

  // The underline flags: the rest filled two rows less, those rows in the
  // text colour.
  Clear();
  // The fill now stops at row line - 3 and the last two rows, line - 2 and line - 1, are drawn
  // black as the underline.
  SetFieldTextFlags(0, kFieldFill | 0x0100);
  DrawFieldText(0, 10, 10, 100, "Ab");
  EXPECT_EQ(Pixel(10 + t + 5, 10 + line - 3), back_);
  EXPECT_EQ(Pixel(10 + t + 5, 10 + line - 2), 0u);
  EXPECT_EQ(Pixel(10 + t + 5, 10 + line - 1), 0u);

  // Without the fill flag nothing after the text.
  Clear();
  SetFieldTextFlags(0, 0);
  DrawFieldText(0, 10, 10, 100, "Ab");
  EXPECT_EQ(InkIn(10 + t + 1, 10, 90, line), 0);

  // Nothing at all for a width of 0; blanks alone draw only the fill.
  Clear();
  EXPECT_EQ(DrawFieldText(0, 10, 10, 0, "Ab"), 0);
  EXPECT_EQ(InkIn(0, 0, kWidth, 40), 0);
  SetFieldTextFlags(0, kFieldFill);
  // The answer is 0 although 30 columns are painted, since only the text is measured and nothing
  // remains of it.
  EXPECT_EQ(DrawFieldText(0, 10, 10, 30, "   "), 0);
  EXPECT_EQ(CountColour(10, 10, 30, line, back_), 30 * line);
}

TEST_F(BoxedTextTest, FieldTextInACellIsCentredVerticallyWithItsBandsFilled) {
  UseDistinctColours();
  const int line = Port().lineHeight;
  const int cell = line + 7;
  // The band above is rounded up: of the 7 spare rows, (7 + 1) / 2 = 4 go above the text and 3
  // below it.
  const int e = (cell - line + 1) / 2;
  SetFieldTextFlags(cell, kFieldFill | kFieldCell);
  DrawFieldText(0, 10, 10, 80, "Ab");
  EXPECT_EQ(CountColour(10, 10, 80, e, back_), 80 * e) << "band above";
  EXPECT_EQ(CountColour(10, 10 + e + line, 80, cell - e - line, back_), 80 * (cell - e - line)) << "band below";
  EXPECT_EQ(Pixel(10, 10 + cell), 0x00FFFFFFu);
  Clear();
  DrawTextAt(10, 10 + e, "Ab");
  const std::string expected = Snapshot(10, 10 + e, 30, line);
  Clear();
  // The fill flag is left out this time because the reference was drawn as plain text without
  // bands; only the row at which the text stands is compared.
  SetFieldTextFlags(cell, kFieldCell);
  DrawFieldText(0, 10, 10, 80, "Ab");
  EXPECT_EQ(Snapshot(10, 10 + e, 30, line), expected);
}

TEST_F(BoxedTextTest, CentredAndRightAlignedFieldText) {
  const int line = Port().lineHeight;
  const int t = TextWidth("Ab");
  struct Case {
    uint16_t flags;
    int offset;
  };
  // Right-aligned text stops two pixels short of the field's edge, centred text uses half the
  // spare width, and without either flag it starts at x. No fill flag is set, so plain text at the
  // offset is an exact reference.
  const Case cases[] = {{0, 0}, {kFieldCentre, (100 - t) / 2}, {kFieldRight, 100 - t - 2}};
  for (const Case& c : cases) {
    Clear();
    DrawTextAt(10 + c.offset, 10, "Ab");
    const std::string expected = Snapshot(0, 10, 130, line);
    Clear();
    SetFieldTextFlags(0, c.flags);
    DrawFieldText(0, 10, 10, 100, "Ab");
    EXPECT_EQ(Snapshot(0, 10, 130, line), expected) << c.flags;
  }
}

TEST_F(BoxedTextTest, RepeatedFieldTextFollowsTheScrolledWindowsPeriod) {
  const int line = Port().lineHeight;
  const int t = TextWidth("Ab");
  TestEditorWindow window(0);
  EditorWindowRef ew(window.address());
  ew.SetWidth(200);
  ew.SetLeftHeaderWidth(20);
  ew.SetFirstPaneSize(10);
  // The period is the window's width without the header, the first pane, the scroll bar and one
  // more pixel, here 169 less the scroll bar's width.
  const int c = 200 - 20 - 10 - host::GetSystemMetrics(host::SM_CXVSCROLL) - 1;
  // This stands before the shared current window is set, so an early return can't leave it
  // pointing at a window that is gone.
  ASSERT_GT(c, t + 10);
  Walk().currentWindow = window.address();
  SetFieldTextFlags(0, kFieldRepeat);
  struct Case {
    int x, w;
  };
  // The starts are one in view, one far to the left, the same one moved by a further text width,
  // and one whose fourth copy lands on x = 5: -3 * c + 5 plus three periods.
  const Case cases[] = {{10, 600}, {-1000, 1400}, {-1000 - t, 1400}, {-3 * c + 5, 1400}};
  for (const Case& k : cases) {
    // Where the copies stand: x plus whole periods, the first one that
    // reaches into the clip, then one period further.
    int first = k.x;
    while (first + t <= 0) first += c;
    Clear();
    DrawTextAt(first, 10, "Ab");
    if (first + c < kWidth) DrawTextAt(first + c, 10, "Ab");
    const std::string expected = Snapshot(0, 10, kWidth, line);
    Clear();
    EXPECT_EQ(DrawFieldText(0, k.x, 10, k.w, "Ab"), t);
    EXPECT_EQ(Snapshot(0, 10, kWidth, line), expected) << k.x;
    EXPECT_EQ(Walk().clipRight, kWidth) << "the clip is put back";
  }
  // A period not above the text width + 10: drawn once.
  ew.SetWidth(static_cast<int16_t>(200 - c + t + 10));
  Clear();
  DrawFieldText(0, 10, 10, 600, "Ab");
  EXPECT_EQ(InkIn(10 + t + 1, 10, kWidth - 11 - t, line), 0);
  // Put back by hand because the window is destroyed at the end of this test while the shared
  // state lives on.
  Walk().currentWindow = 0;
}

TEST_F(BoxedTextTest, FittedTextCentredInTheFieldOrRightAligned) {
  const int line = Port().lineHeight;
  Walk().h = static_cast<int16_t>(line + 10);
  DrawTextAt(10, 10 + 5, "Ab");
  const std::string centred = Snapshot(0, 0, 100, 40);
  Clear();
  // Here the text is centred vertically in the height held by Walk(): with line + 10 rows it moves
  // down by 10 / 2 = 5, while x stays at 10.
  DrawTextFitted(10, 10, "Ab", 80, -2);
  EXPECT_EQ(Snapshot(0, 0, 100, 40), centred);
  // The port's right-align width: right-aligned in the given width.
  Clear();
  const int t = TextWidth("Ab");
  DrawTextAt(10 + 80 - t, 10, "Ab");
  const std::string right = Snapshot(0, 10, 100, line);
  Clear();
  // The value 5 only turns the alignment on; the text is aligned in the 80 passed to the call. It
  // is cleared by the draw, so it has to be set again before each text that needs it.
  Port().rightAlignWidth = 5;
  DrawTextFitted(10, 10, "Ab", 80, 0);
  EXPECT_EQ(Snapshot(0, 10, 100, line), right);
  EXPECT_EQ(Port().rightAlignWidth, 0) << "one-shot";
}

TEST_F(BoxedTextTest, TheFontFollowsTheCellHeight) {
  const int h0 = FontMetricsOf(0).lineHeight, h1 = FontMetricsOf(1).lineHeight, h2 = FontMetricsOf(2).lineHeight;
  ASSERT_LT(h0, h1);
  struct Case {
    int cell;
    int size;
  };
  // Cells of 4 and 5 pick the sizes of the same number, 6 up to h0 - 1 pick 100, then size 0 holds
  // until the cell reaches h1, and size 1 from there on. The pairs on either side of h0 and h1 pin
  // the two limits, which is why h0 must be below h1.
  const Case cases[] = {{4, 4}, {5, 5}, {6, 100}, {h0 - 1, 100}, {h0, 0}, {h1 - 1, 0}, {h1, 1}, {h1 + 20, 1}};
  for (const Case& c : cases) {
    SetFontForCell(c.cell, 0x0B);
    EXPECT_EQ(FieldText().fontSize, c.size) << c.cell;
    EXPECT_EQ(FieldText().cellHeight, c.cell);
    EXPECT_EQ(FieldText().flags, 0x0B);
  }
  // The height is above the lines of sizes 1 and 2, so both fit and only the minimum decides. The
  // minimum is inclusive: a cell equal to it gets size 2, one pixel less gets size 1.
  const int tall = std::max(h1, h2) + 4;
  SetFontForCellMin(tall, 0, tall);
  EXPECT_EQ(FieldText().fontSize, 2);
  SetFontForCellMin(tall, 0, tall + 1);
  EXPECT_EQ(FieldText().fontSize, 1) << "below the minimum";
  // A minimum of 0 doesn't force size 2 on a tiny cell; the rule for a cell of 4 still applies.
  SetFontForCellMin(4, 0, 0);
  EXPECT_EQ(FieldText().fontSize, 4);
  // The first field holds a height here, not a cell: below 8 gives 100, 8 to 15 give 101, and 16
  // gives 102.
  const Case heights[] = {{7, 100}, {8, 101}, {15, 101}, {16, 102}};
  for (const Case& c : heights) {
    SetFontForHeight(c.cell, 0);
    EXPECT_EQ(FieldText().fontSize, c.size) << c.cell;
  }
  SetFieldFont(0);
  EXPECT_EQ(FieldText().flags, kFieldFill);
  EXPECT_EQ(Port().fontSizeIndex, 0);
}

TEST_F(BoxedTextTest, CentredOrClippedAnswersTheOffset) {
  // Static so that the lambda can reach it without a capture. It outlives the test, so it is
  // cleared before use.
  static std::vector<int> drawnAt;
  drawnAt.clear();
  TextDrawer recorder = [](int x, int, const char* text) {
    drawnAt.push_back(x);
    DrawTextAt(x, 10, text);
  };
  const int t = TextWidth("Ab");
  // The spare 10 pixels are halved, so the text starts at 15 and the answer is 5; with an exact
  // fit it starts at x and the answer is 0.
  EXPECT_EQ(DrawTextCentredOrClipped(10, 10, t + 10, "Ab", recorder), 5);
  EXPECT_EQ(DrawTextCentredOrClipped(10, 10, t, "Ab", recorder), 0);
  EXPECT_EQ(drawnAt, (std::vector<int>{15, 10}));
  Clear();
  DrawTextCentredOrClipped(10, 10, 4, "Ab", recorder);
  // A width of 4 from x = 10 leaves the columns 10 to 13.
  EXPECT_EQ(RightmostInk(0, 10, 80, Port().lineHeight), 13) << "clipped to x + w";
}

TEST_F(BoxedTextTest, LabelledBoxTextModesFollowTheFillCode) {
  SetTextColorRgb(0x02000000u | Rgb(255, 0, 0));
  SetBackColorRgb(0x02000000u | Rgb(0, 0, 255));
  const host::COLORREF red = Shown(Rgb(255, 0, 0)), blue = Shown(Rgb(0, 0, 255));
  // Fill code 12: a grey box with the text transparent in the background colour.
  DrawLabelledBox(10, 10, 120, 30, 12, 0, "Mm");
  EXPECT_GT(CountColour(10, 10, 120, 30, blue), 0);
  EXPECT_EQ(CountColour(10, 10, 120, 30, red), 0);
  // A point just inside the corner, away from the centred text, so it shows the box's fill and not
  // a letter.
  const host::COLORREF fill = Pixel(11, 11);
  EXPECT_NE(fill, blue);
  EXPECT_NE(fill, 0x00FFFFFFu);
  // Fill code 1: erased, the text opaque in the text colour.
  Clear();
  DrawLabelledBox(10, 10, 120, 30, 1, 0, "Mm");
  EXPECT_GT(CountColour(10, 10, 120, 30, red), 0);
  EXPECT_EQ(Pixel(11, 11), blue);
  // The box must leave the port in opaque mode and not reversed, or the next text drawn would
  // inherit its settings.
  EXPECT_EQ(Port().textMode, kTextModeOpaque);
  EXPECT_EQ(Port().reverse, 0);
}

TEST_F(BoxedTextTest, LabelledBoxAlignsAndWraps) {
  const int line = Port().lineHeight;
  const int t = TextWidth("Mm");
  struct Case {
    uint16_t flags;
    int x;
  };
  // Flag 8 puts the text at the left, 0x40 at the right without a margin, and no flag centres it.
  // In each case it is centred vertically, with the odd row above.
  const Case cases[] = {{8, 10}, {0x40, 10 + 120 - t}, {0, 10 + (120 - t) / 2}};
  for (const Case& c : cases) {
    Clear();
    DrawTextAt(c.x, 10 + (30 - line + 1) / 2, "Mm");
    const std::string expected = Snapshot(10, 10, 120, 30);
    Clear();
    DrawLabelledBox(10, 10, 120, 30, 0, c.flags, "Mm");
    EXPECT_EQ(Snapshot(10, 10, 120, 30), expected) << c.flags;
  }
  // Too wide: wrapped inside the box, nothing outside it.
  Clear();
  DrawLabelledBox(10, 10, 60, 3 * line, 0, 0, "one two three four five six seven");
  EXPECT_GT(InkIn(10, 10 + line, 60, line), 0) << "a second line";
  EXPECT_EQ(InkIn(70, 0, 100, 100), 0);
  EXPECT_EQ(InkIn(0, 10 + 3 * line, 100, 40), 0);
  // An empty text is the box alone.
  Clear();
  // The fill code 15 has to cover the box to its edges: 60 * 20 = 1200 black pixels, with no frame
  // left in another colour.
  DrawLabelledBox(10, 10, 60, 20, 15, 0, "");
  EXPECT_EQ(CountColour(10, 10, 60, 20, 0), 60 * 20);
}

TEST_F(BoxedTextTest, TitleTextDrawsOnlyWhileDrawing) {
  Walk().drawing = 0;
  DrawTitleText(10, 10, 100, "Title");
  DrawLabelText(10, 40, "Label");
  EXPECT_EQ(InkIn(0, 0, kWidth, 80), 0);
  // The page is still blank from the first half, so ink found below can only come from the title
  // drawn now.
  Walk().drawing = 1;
  const int size = Port().fontSizeIndex;
  DrawTitleText(10, 10, 100, "Title");
  EXPECT_GT(InkIn(10, 10, 100, 20), 0);
  EXPECT_EQ(Port().fontSizeIndex, size) << "size restored";
  EXPECT_EQ(Port().textMode, kTextModeOpaque);
}

TEST_F(BoxedTextTest, CentredFieldTextIsGreenOnBlackOutsideAList) {
  const int line = Port().lineHeight;
  const host::COLORREF green = Shown(Rgb(0, 247, 133)), black = Shown(Rgb(0, 0, 0));
  DrawCentredFieldText(10, 10, 100, line + 4, "Mm");
  EXPECT_EQ(Pixel(11, 11), black);
  // The box reaches the last row of its height: line + 4 rows from y = 10 end at 10 + line + 3.
  EXPECT_EQ(Pixel(108, 10 + line + 3), black);
  EXPECT_GT(CountColour(10, 10, 100, line + 4, green), 0);
  EXPECT_EQ(FieldText().flags, kFieldFill | kFieldCell | kFieldCentre);
  EXPECT_EQ(Port().textColor, kPaletteBlack) << "colours reset";
  EXPECT_EQ(Port().backColor, kPaletteWhite);

  // In a list: the current colours; a negative width is not centred.
  Clear();
  // The nesting count is shared, so it is put back right after the one call that needs it and
  // before the checks.
  ListDrawNesting() = 1;
  DrawCentredFieldText(10, 10, -100, line + 4, "Mm");
  ListDrawNesting() = 0;
  EXPECT_EQ(CountColour(10, 10, 100, line + 4, green), 0);
  EXPECT_EQ(FieldText().flags, kFieldFill | kFieldCell);
  EXPECT_GT(InkIn(10, 10, TextWidth("Mm"), line + 4), 0) << "at the left";
}

TEST_F(BoxedTextTest, PrefixesAndCells) {
  const int line = Port().lineHeight;
  DrawTextAt(10, 10, "Ab");
  const std::string expected = Snapshot(0, 10, 80, line);
  Clear();
  DrawTextPrefix(2, 10, 10, "Abcdef");
  EXPECT_EQ(Snapshot(0, 10, 80, line), expected);
  Clear();
  // The 99 must have no effect on the picture: the result equals that of DrawTextPrefix at the
  // same place.
  DrawTextPrefixAt(2, 99, 10, 10, "Abcdef");
  EXPECT_EQ(Snapshot(0, 10, 80, line), expected);
  Clear();
  // Here a count of 0 draws nothing, unlike DrawFieldText, where 0 stands for the whole text.
  DrawTextPrefix(0, 10, 10, "Abcdef");
  EXPECT_EQ(InkIn(0, 0, kWidth, 40), 0);
  // Cells: three bytes in three character cells, clipped there.
  Clear();
  // Only the room is fixed by the cell width: letters wider than a cell run on past their own cell
  // and are cut at the end of the third.
  DrawTextCells(3, 10, 10, "WWWWWW");
  EXPECT_LE(RightmostInk(0, 10, 200, line), 10 + 3 * Port().charWidth - 1);
}

TEST_F(BoxedTextTest, CaptionIsCentredOnItsLine) {
  SetFontSize(2);
  DrawCaptionCentred(10, 50, 100, "Mm");
  // The caption was drawn while size 2 was set and is measured in size 0, so it must choose its
  // font itself. The size has to be set before the next line, which takes both the width and the
  // line height from the port.
  SetFontSize(0);
  const int t = TextWidth("Mm"), top = 50 - (Port().lineHeight + 3) / 2;
  EXPECT_EQ(LastCaptionWidth(), t);
  EXPECT_EQ(InkIn(0, 0, kWidth, top), 0);
  EXPECT_EQ(InkIn(0, 0, 10 + (100 - t) / 2, 100), 0);
  EXPECT_GT(InkIn(10 + (100 - t) / 2, top, t, Port().lineHeight), 0);
}

TEST_F(BoxedTextTest, SetClipFromRectAppliesTheBox) {
  // The box reads left, top, width, height: the bottom is 30 + 10 = 40, and of the much larger
  // fill only 40 * 10 = 400 pixels remain.
  const int16_t box[4] = {20, 30, 40, 10};
  SetClipFromRect(box);
  EXPECT_EQ(Walk().clipLeft, 20);
  EXPECT_EQ(Walk().clipBottom, 40);
  FillBox(0, 0, 200, 200);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 40 * 10);
}

}  // namespace
}  // namespace orvandel::testing
