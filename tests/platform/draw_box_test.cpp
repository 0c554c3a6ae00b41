// `DrawBox`: the frame rings of every frame kind, the fill codes on colour
// and monochrome screens, colour indexes of both banks and frame glyphs;
// at 8 and 32 bits per pixel.
#include <gtest/gtest.h>

#include <string>

#include "forms/widget_drawing.h"
#include "platform/drawing_primitives.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

class DrawBoxTest : public DrawingDepthTest {
 protected:
  void SetUp() override {
    DrawingDepthTest::SetUp();
    OpenPortWindow(80, 60, GetParam());
    // Distinct text and background colours make every ring readable.
    SetTextColorRow(1);  // 255,37,5
    SetBackColorRow(7);  // 0,110,255
    text_ = Shown(BrushRowColour(1));
    back_ = Shown(BrushRowColour(7));
    white_ = Shown(Rgb(255, 255, 255));
  }
  // The colours of the rings 1..n outside a box at (20, 20), read on its top
  // edge's middle column.
  std::string Rings(int n) const {
    std::string out;
    for (int i = 1; i <= n; ++i) {
      host::COLORREF c = Pixel(30, 20 - i);
      out += c == text_ ? 't' : c == back_ ? 'b' : c == white_ ? '-' : '?';
    }
    return out;
  }
  host::COLORREF text_ = 0, back_ = 0, white_ = 0;
};

TEST_P(DrawBoxTest, FrameKindsDrawTheirRingsOutsideTheBox) {
  struct Case {
    uint16_t style;
    const char* rings;  // inside to outside, then one untouched ring
  };
  const Case cases[] = {{0x0000, "-"},     {0x2000, "b-"},    {0x4000, "tt-"},  {0x6000, "tb-"},
                        {0x8000, "t-"},    {0xA000, "bt-"},   {0xC000, "ttt-"}, {0xE000, "ttbbt-"}};
  for (const Case& c : cases) {
    host::RECT all{0, 0, 80, 60};
    host::FillRect(Port().dc, &all, BrushRow(kRowWhite).brush);
    EXPECT_EQ(DrawBox(20, 20, 20, 10, c.style), 20);
    int n = static_cast<int>(std::string(c.rings).size());
    EXPECT_EQ(Rings(n), c.rings) << std::hex << c.style;
    EXPECT_EQ(Pixel(25, 25), white_) << "fill 0 leaves the inside" << std::hex << c.style;
  }
  // The five rings of 0xE000 close around all four sides.
  host::RECT all{0, 0, 80, 60};
  host::FillRect(Port().dc, &all, BrushRow(kRowWhite).brush);
  DrawBox(20, 20, 20, 10, 0xE000);
  const host::COLORREF expected[5] = {text_, text_, back_, back_, text_};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Pixel(19 - i, 25), expected[i]) << "left ring " << i;
    EXPECT_EQ(Pixel(40 + i, 25), expected[i]) << "right ring " << i;
    EXPECT_EQ(Pixel(30, 30 + i), expected[i]) << "bottom ring " << i;
  }
  EXPECT_EQ(InkIn(20, 20, 20, 10), 0);
}

TEST_P(DrawBoxTest, FillCodesOnAColourScreen) {
  struct Case {
    uint16_t code;
    host::COLORREF inside;  // 0xFFFFFFFF: untouched (white)
  };
  const Case cases[] = {
      {0, 0x00FFFFFF},      {1, 0},  // erased: the background colour (set below)
      {2, Rgb(237, 237, 237)}, {8, Rgb(128, 128, 128)}, {14, Rgb(18, 18, 18)}, {16, Rgb(0, 0, 0)},
      {20, Rgb(0, 0, 0)},   {15, 0},  // the text colour (set below)
      {21, 0x00FFFFFF},     {22, 0x00FFFFFF}, {31, 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    host::RECT all{0, 0, 80, 60};
    host::FillRect(Port().dc, &all, BrushRow(kRowWhite).brush);
    DrawBox(10, 10, 30, 20, c.code);
    host::COLORREF want = c.code == 1 ? back_ : c.code == 15 ? text_ : Shown(c.inside);
    EXPECT_EQ(Pixel(10, 10), want) << c.code;
    EXPECT_EQ(Pixel(39, 29), want) << c.code;
    EXPECT_EQ(Pixel(40, 29), white_) << c.code;
  }
}

TEST_P(DrawBoxTest, FillCode21IsTheWhiteStockBrushOnlyOnScreensOfFewerThanFourColourBits) {
  host::RECT all{0, 0, 80, 60};
  host::FillRect(Port().dc, &all, BrushRow(kRowBlack).brush);
  DrawBox(10, 10, 30, 20, 21);
  EXPECT_EQ(Pixel(20, 20), 0u) << "a colour screen's box stays untouched";
  SetScreenColourBitsForTesting(1);
  DrawBox(10, 10, 30, 20, 21);
  EXPECT_EQ(Pixel(20, 20), white_);
  EXPECT_EQ(Pixel(9, 20), 0u);
}

TEST_P(DrawBoxTest, OnAMonochromeScreenGreyCodesArePatternBrushes) {
  SetScreenColourBitsForTesting(1);
  SetTextColorRgb(kPaletteBlack);
  SetBackColorRgb(kPaletteWhite);
  DrawBox(8, 8, 32, 8, 8);  // the checkerboard
  for (int x = 8; x < 16; ++x) {
    // Set bits are the background colour, clear bits the text colour.
    bool set = (0xAA >> (7 - (x % 8))) & 1;  // row 0 of pattern 8: groups A
    EXPECT_EQ(Pixel(x, 8), set ? white_ : 0u) << x;
  }
  EXPECT_EQ(InkIn(8, 8, 32, 8), 32 * 8 / 2);
  // The pattern-fill counter does the same on a colour screen.
  SetScreenColourBitsForTesting(32);
  Port().patternFill = 1;
  host::RECT all{0, 0, 80, 60};
  host::FillRect(Port().dc, &all, BrushRow(kRowWhite).brush);
  DrawBox(8, 8, 32, 8, 15 << 8 | 4);  // a colour index is not used either
  EXPECT_EQ(InkIn(8, 8, 32, 8), 32 * 8 * 3 / 4) << "pattern 4 sets a quarter of its bits";
}

TEST_P(DrawBoxTest, AColourIndexFillsFromItsBankWhateverTheFillCode) {
  struct Case {
    uint16_t style;
    int row;
  };
  // Bit 3 of the style picks bank 2: index 15 with fill code 15 (bit 3 set)
  // fills with row 37, with fill code 7 (bit 3 clear) with row 15.
  const Case cases[] = {{0x0100, 1}, {0x0F07, 15}, {0x0F0F, 37}, {0x0308, 25}, {0x0A01, 10}, {0x0C1F, 34}};
  for (const Case& c : cases) {
    host::RECT all{0, 0, 80, 60};
    host::FillRect(Port().dc, &all, BrushRow(kRowWhite).brush);
    DrawBox(10, 10, 30, 20, c.style);
    EXPECT_EQ(Pixel(25, 20), Shown(BrushRowColour(c.row))) << std::hex << c.style;
  }
  // Frame kind 0x8000, index 15, fill code 15: bank 2's row 37 and one text ring.
  host::RECT all{0, 0, 80, 60};
  host::FillRect(Port().dc, &all, BrushRow(kRowWhite).brush);
  DrawBox(20, 20, 20, 10, 0x8F0F);
  EXPECT_EQ(Pixel(30, 25), Shown(BrushRowColour(37)));
  EXPECT_EQ(Rings(2), "t-");
}

TEST_P(DrawBoxTest, AFrameGlyphGoesToTheFormEngineAndNoFrameKindIsDrawn) {
  // A frame-glyph style draws the form engine's glyph of its high nibble
  // around the fill in place of rings: the same pixels as the fill with
  // the glyph drawn on it.
  auto white = [] {
    host::RECT all{0, 0, 80, 60};
    host::FillRect(Port().dc, &all, BrushRow(kRowWhite).brush);
  };
  auto pixels = [] {
    std::string out;
    for (int y = 14; y < 36; ++y)
      for (int x = 14; x < 46; ++x) out += std::to_string(Pixel(x, y)) + ",";
    return out;
  };
  for (uint16_t nibble : {0x1000, 0x5000, 0x9000}) {
    white();
    DrawBox(20, 20, 20, 10, static_cast<uint16_t>(nibble | 1));
    const std::string boxed = pixels();
    white();
    DrawBox(20, 20, 20, 10, 1);
    const std::string fillOnly = pixels();
    DrawFrameGlyph(20, 20, 20, 10, nibble);
    EXPECT_EQ(boxed, pixels()) << std::hex << nibble;
    EXPECT_NE(boxed, fillOnly) << "the glyph shows " << std::hex << nibble;
  }
  // 0xF000 is no glyph: nothing around the fill.
  white();
  DrawBox(20, 20, 20, 10, 0xF001);
  EXPECT_EQ(Rings(1), "-");
  EXPECT_EQ(Pixel(30, 25), back_) << "the fill still runs";
  EXPECT_EQ(DrawBox(20, 20, 0, 10, 0xE001), 0);
  EXPECT_EQ(DrawBox(20, 20, 5, -1, 0xE001), 5);
  EXPECT_EQ(Rings(1), "-") << "an empty box draws nothing";
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawBoxTest, ::testing::Values(8, 32));

}  // namespace
}  // namespace orvandel::testing
