// The port's colours, their stacks and brushes, the pen, the brush table's
// rows and patterns and the palette.
#include <gtest/gtest.h>

#include <vector>

#include "forms/color_records.h"
#include "forms/drawing_objects.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

// Checks a drawing port's text, background and pen colours together with the shared table of brush
// rows they draw on. Setting a colour changes the port's state and its device context, and a brush
// is fetched from the matching table row or made privately; pixel checks confirm that drawing uses
// it. Black text on white is the starting default, held as a state of its own without a private
// brush. The later tests look at the table, its bit patterns and the palette directly, with no
// window open.
TEST_F(DrawingTest, BlackTextAndWhiteBackgroundAreTheDefaultStateWithStockBrushes) {
  OpenPortWindow(20, 20, 32);
  SetTextColorRgb(host::PALETTERGB(0, 0, 0));
  EXPECT_EQ(Port().textEntry.source, ColourSource::None);
  EXPECT_EQ(TextBrush().brush, BrushRow(kRowBlack).brush);
  SetBackColorRgb(host::PALETTERGB(255, 255, 255));
  EXPECT_EQ(BackBrush().brush, BrushRow(kRowWhite).brush);
  SetTextColorRgb(host::PALETTERGB(10, 20, 30));
  EXPECT_EQ(Port().textEntry.source, ColourSource::Private);
  EXPECT_EQ(Port().textColor, host::PALETTERGB(10, 20, 30));
  host::HBRUSH own = TextBrush().brush;
  EXPECT_NE(own, BrushRow(kRowBlack).brush);
  // Asking twice must give the same handle; a new brush per request would use up GDI objects.
  EXPECT_EQ(TextBrush().brush, own) << "made once";
  EXPECT_EQ(host::GetTextColor(Port().dc), host::PALETTERGB(10, 20, 30));
  FillBox(2, 2, 4, 4);
  EXPECT_EQ(Pixel(3, 3), Rgb(10, 20, 30));
  ResetTextColor();
  EXPECT_EQ(Port().textEntry.source, ColourSource::None);
  EXPECT_EQ(Port().textColor, kPaletteBlack);
}

// Components are 16 bits wide and the low byte is dropped rather than rounded, so 0x12FF gives
// 0x12.
TEST_F(DrawingTest, ColourRecordsUseTheHighByteOfEachComponent) {
  OpenPortWindow(20, 20, 32);
  ColorRecord record{0x12FF, 0x3400, 0x56AA};
  SetTextColorEntry(&record);
  EXPECT_EQ(Port().textColor, host::PALETTERGB(0x12, 0x34, 0x56));
  SetBackColorEntry(&record);
  EXPECT_EQ(host::GetBkColor(Port().dc), host::PALETTERGB(0x12, 0x34, 0x56));
  SetTextColorEntry(nullptr);
  EXPECT_EQ(Port().textColor, host::PALETTERGB(0x12, 0x34, 0x56)) << "a null record does nothing";
}

// The index's high byte counts rows within a bank. The plain bank starts at row 0, so 0x0700 is
// row 7; the alternative one starts at row 44, so 0x0F00 is row 59 and 0x0200 is row 46.
TEST_F(DrawingTest, ColourIndexesAddressTheirBankRows) {
  OpenPortWindow(20, 20, 32);
  SetTextColorIndex(0x0700);
  EXPECT_EQ(Port().textColor, BrushRowColour(7));
  EXPECT_EQ(Port().textEntry.row, 7);
  SetTextColorIndexAlt(0x0F00);
  EXPECT_EQ(Port().textEntry.row, 59);
  EXPECT_EQ(Port().textColor, host::PALETTERGB(0, 0, 0));
  SetBackColorIndexAlt(0x0200);
  EXPECT_EQ(Port().backColor, host::PALETTERGB(237, 237, 237));
  EXPECT_EQ(BackBrush().brush, BrushRow(46).brush);
  EraseBox(0, 0, 5, 5);
  EXPECT_EQ(Pixel(4, 4), Rgb(237, 237, 237));
}

TEST_F(DrawingTest, ElevenPushesAndPopsRestoreTheTenSavedColoursAndKeepTheLastPopped) {
  OpenPortWindow(20, 20, 32);
  std::vector<host::COLORREF> pushed;
  for (int i = 0; i < 11; ++i) {
    host::COLORREF c = host::PALETTERGB(10 + i, 0, 0);
    SetTextColorRgb(c);
    pushed.push_back(c);
    PushTextRgb();
  }
  EXPECT_EQ(Port().textStack.depth, 10) << "the eleventh push is ignored";
  // The eleventh colour, red 20, was current but not saved, so the first pop brings back red 19
  // and the last one red 10.
  for (int i = 9; i >= 0; --i) {
    PopTextRgb();
    EXPECT_EQ(Port().textColor, pushed[static_cast<size_t>(i)]) << i;
  }
  PopTextRgb();  // on the empty stack: nothing
  EXPECT_EQ(Port().textColor, pushed[0]);
  // The default colour is saved as -1 and popped as the default.
  ResetTextColor();
  PushTextRgb();
  // The loop above emptied the stack, so this push lands in slot 0.
  EXPECT_EQ(Port().textStack.slots[0], 0xFFFFFFFFu);
  SetTextColorRgb(host::PALETTERGB(1, 2, 3));
  PopTextRgb();
  EXPECT_EQ(Port().textEntry.source, ColourSource::None);
  EXPECT_EQ(host::GetTextColor(Port().dc), kPaletteBlack);
  // The background stack is its own.
  SetBackColorRgb(host::PALETTERGB(9, 9, 9));
  PushBackRgb();
  SetBackColorRgb(host::PALETTERGB(8, 8, 8));
  // The text stack is empty here, so a pop that wrongly reached for the background's stack would
  // show up as red 9.
  PopTextRgb();
  EXPECT_EQ(Port().backColor, host::PALETTERGB(8, 8, 8));
  PopBackRgb();
  EXPECT_EQ(Port().backColor, host::PALETTERGB(9, 9, 9));
}

// Each setter returns the default it replaces. The port is in its default state at the first call,
// so the new colour reaches the device context at once, without a reset.
TEST_F(DrawingTest, DefaultColoursChangeWhatTheDefaultStateIs) {
  OpenPortWindow(20, 20, 32);
  EXPECT_EQ(SetDefaultTextColor(host::PALETTERGB(0, 0, 128)), kPaletteBlack);
  EXPECT_EQ(host::GetTextColor(Port().dc), host::PALETTERGB(0, 0, 128));
  ResetTextColor();
  EXPECT_EQ(Port().textColor, host::PALETTERGB(0, 0, 128));
  EXPECT_EQ(SetDefaultTextColor(kPaletteBlack), host::PALETTERGB(0, 0, 128));
  EXPECT_EQ(SetDefaultBackColor(host::PALETTERGB(1, 1, 1)), kPaletteWhite);
  ResetBackColor();
  EXPECT_EQ(host::GetBkColor(Port().dc), host::PALETTERGB(1, 1, 1));
}

// A pen word holds four bits per component, each multiplied by 16: 0x0F80 gives 240, 128, 0. The
// words 0x5555 and 0xAAAA are exceptions that both give mid grey, and 0xFFFF makes the pen follow
// the text colour.
TEST_F(DrawingTest, PenPatternsAndTheTextColour) {
  OpenPortWindow(40, 10, 32);
  struct Case {
    uint16_t word;
    host::COLORREF pen;
  };
  const Case cases[] = {{0x0F80, Rgb(240, 128, 0)}, {0x5555, Rgb(128, 128, 128)}, {0xAAAA, Rgb(128, 128, 128)},
                        {0x00F0, Rgb(0, 240, 0)},   {0x0123, Rgb(16, 32, 48)}};
  // A fresh port's pen word is 0xFFFF; after that each call must return the word set just before
  // it.
  uint16_t previous = 0xFFFF;
  for (const Case& c : cases) {
    EXPECT_EQ(SetPenPattern(c.word), previous);
    previous = c.word;
    // The mask removes the high byte, where a palette colour carries its flag, so that plain RGB
    // values compare equal.
    EXPECT_EQ(Port().pen.lopnColor & 0x00FFFFFF, c.pen) << std::hex << c.word;
    EXPECT_FALSE(Port().penFollowsText);
    DrawHLine(0, 2, 30);
    EXPECT_EQ(Pixel(15, 2), c.pen) << std::hex << c.word;
  }
  SetTextColorRow(10);
  SetPenPattern(0xFFFF);
  EXPECT_TRUE(Port().penFollowsText);
  DrawHLine(0, 4, 30);
  EXPECT_EQ(Pixel(29, 4), BrushRowColour(10) & 0x00FFFFFF);
  EXPECT_EQ(Pixel(30, 4), Rgb(255, 255, 255)) << "the line ends before x + length";
  // The window pen draws in the background colour, then follows the text again.
  SetBackColorRow(3);
  DrawVLineWindowPen(35, 0, 5);
  EXPECT_EQ(Pixel(35, 4), BrushRowColour(3) & 0x00FFFFFF);
  EXPECT_TRUE(Port().penFollowsText);
  DrawVLine(36, 0, 5);
  EXPECT_EQ(Pixel(36, 4), BrushRowColour(10) & 0x00FFFFFF);
  EXPECT_EQ(SetPenWidth(3), 0);
  EXPECT_EQ(Port().pen.lopnWidth.x, 3);
  EXPECT_EQ(Port().pen.lopnWidth.y, 3);
}

TEST(BrushTable, RowsHoldTheBanksAndTheStockBrushes) {
  EXPECT_EQ(BrushRowColour(0), host::PALETTERGB(79, 125, 128));
  EXPECT_EQ(BrushRowColour(15), host::PALETTERGB(22, 20, 119));
  EXPECT_EQ(BrushRowColour(24), host::PALETTERGB(167, 122, 122));
  EXPECT_EQ(BrushRowColour(37), host::PALETTERGB(255, 51, 159));
  EXPECT_EQ(BrushRowColour(58), host::PALETTERGB(18, 18, 18));
  EXPECT_EQ(BrushRowColour(65), host::PALETTERGB(255, 255, 255));
  // These rows are plain black, unlike the coloured rows sampled above.
  for (int row : {16, 20, 38, 42, 59, 64}) EXPECT_EQ(BrushRowColour(row), host::PALETTERGB(0, 0, 0)) << row;
  InitBrushTable();
  EXPECT_EQ(BrushRow(kRowBlack).brush, host::GetStockObject(host::BLACK_BRUSH));
  EXPECT_EQ(BrushRow(kRowHollow).brush, host::GetStockObject(host::HOLLOW_BRUSH));
  EXPECT_EQ(BrushRow(kRowLightGrey).color & 0x00FFFFFF, host::RGB(192, 192, 192));
  // A row's brush is kept after the first request. Freeing deletes it, and the next request makes
  // another, so a handle must not be held across FreeColourBrushes.
  host::HBRUSH red = BrushRow(1).brush;
  EXPECT_EQ(BrushRow(1).brush, red);
  FreeColourBrushes();
  EXPECT_EQ(host::GetObjectType(red), 0u) << "freed";
  EXPECT_NE(BrushRow(1).brush, 0u);
  // A row number beyond the table falls back to the hollow brush.
  EXPECT_EQ(BrushRow(500).brush, BrushRow(kRowHollow).brush);
}

// A pattern is 8 rows of 4 bytes, 256 bits in all, so an eighth is 32 bits: pattern 4 with two
// eighths must have 64 bits set.
TEST(BrushTable, PatternsHaveTheirShareOfSetBitsAndRepeatEveryFourPixels) {
  struct Case {
    int n;
    int setEighths;  // set bits in eighths of the pattern
  };
  const Case cases[] = {{0, 0},  {1, 0},  {2, 1},  {3, 1},  {4, 2},  {5, 2},  {6, 2},  {7, 3},
                        {8, 4},  {9, 4},  {10, 5}, {11, 6}, {12, 6}, {13, 6}, {14, 7}, {15, 8},
                        {16, 2}, {17, 2}, {18, 1}, {19, 6}, {20, 4}, {21, 0}};
  for (const Case& c : cases) {
    std::array<uint8_t, 32> bits = PatternBits(c.n);
    int set = 0;
    for (uint8_t b : bits) set += __builtin_popcount(b);
    EXPECT_EQ(set, c.setEighths * 32) << c.n;
    for (int row = 0; row < 8; ++row) {
      // Equal bytes along a row, equal halves within a byte and equal rows four apart together
      // make a 4 by 4 tile.
      for (int b = 1; b < 4; ++b) EXPECT_EQ(bits[row * 4 + b], bits[row * 4]) << c.n;
      EXPECT_EQ(bits[row * 4] >> 4, bits[row * 4] & 15) << c.n;
      EXPECT_EQ(bits[row * 4], bits[(row & 3) * 4]) << c.n;
    }
  }
  // Rows are 4 bytes long, so byte 4 begins the second row; 0x22 sets one pixel in four, which
  // fits the two eighths listed for pattern 16.
  EXPECT_EQ(PatternBits(16)[4], 0x22) << "the diagonal's second row";
  EXPECT_EQ(PatternBits(17)[0], 0x88);
}

TEST(BrushTable, ThePaletteHoldsTheRampAndTheFirstBankColours) {
  host::HPALETTE palette = GetPalette();
  EXPECT_EQ(GetPalette(), palette) << "made once";
  std::vector<host::PALETTEENTRY> entries(260);
  // More entries are asked for than exist, so the returned 231 is the palette's real size.
  EXPECT_EQ(host::GetPaletteEntries(palette, 0, 260, entries.data()), 231u);
  EXPECT_EQ(entries[0].peRed, 255);
  EXPECT_EQ(entries[14].peRed, 0);
  EXPECT_EQ(entries[1].peGreen, 237);
  // Table rows 0 to 15 follow the 15 ramp entries, at 15 to 30; rows 24 to 37 sit at 32 to 45.
  for (int i = 0; i < 16; ++i) {
    host::COLORREF c = BrushRowColour(i);
    EXPECT_EQ(entries[15 + i].peRed, c & 0xFF) << i;
    EXPECT_EQ(entries[15 + i].peBlue, (c >> 16) & 0xFF) << i;
  }
  for (int i = 0; i < 14; ++i) EXPECT_EQ(entries[32 + i].peGreen, (BrushRowColour(24 + i) >> 8) & 0xFF) << i;
  for (const host::PALETTEENTRY& e : entries) {
    // The vector has 260 elements but the palette filled 231, so the check stops where its entries
    // end.
    if (&e - entries.data() >= 231) break;
    EXPECT_EQ(e.peFlags, 0);
  }
}

}  // namespace
}  // namespace orvandel::testing
