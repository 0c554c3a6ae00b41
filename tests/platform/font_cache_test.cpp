// The drawing port's font cache: size clamping and aliases, the "Font"
// entry of WIN.INI, the system font of size 2 and the metrics-only state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

// Reads the port's pixels row by row; the mask keeps the three colour bytes, so captures compare
// by colour alone.
std::vector<host::COLORREF> Capture(int w, int h) {
  std::vector<host::COLORREF> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(host::GetPixel(Port().dc, x, y) & 0x00FFFFFF);
  return out;
}

// Paints the area white first, so that pixels of text drawn earlier cannot enter a later capture.
void Clear(int w, int h) {
  host::RECT all{0, 0, w, h};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
}

// What "Hg08" looks like after SetFontSize(index).
std::vector<host::COLORREF> TextPixelsOfSize(int index) {
  Clear(120, 40);
  SetFontSize(index);
  DrawTextAt(2, 2, "Hg08");
  return Capture(120, 40);
}

// Asks the device context which font it holds, so the tests see what was really selected and not
// what the port's fields say.
host::LOGFONT SelectedFont() {
  host::LOGFONT lf{};
  host::GetObject(host::GetCurrentObject(Port().dc, host::OBJ_FONT), sizeof lf, &lf);
  return lf;
}

TEST_P(DrawingDepthTest, FontSizesOutsideTheTableAreClampedAndAliasesShareTheirSlot) {
  OpenPortWindow(120, 40, GetParam());
  struct Case {
    int asked;
    int stored;  // the index the port keeps
    int drawnAs;  // the size whose font and metrics it uses
  };
  // For example, 50 is clamped and stored as 23, while the alias 101 is stored as 101 but draws
  // with the font and metrics of size 12.
  const Case cases[] = {{50, 23, 23}, {-5, 0, 0}, {101, 101, 12}, {100, 100, 10}, {102, 102, 16}, {24, 23, 23}};
  for (const Case& c : cases) {
    std::vector<host::COLORREF> expected = TextPixelsOfSize(c.drawnAs);
    // Forgets the current size, so the next SetFontSize has to select again. Without this, asking
    // for 24 right after drawing 23 could pass without a new selection.
    Port().fontSizeIndex = -1;
    std::vector<host::COLORREF> drawn = TextPixelsOfSize(c.asked);
    EXPECT_EQ(Port().fontSizeIndex, c.stored) << c.asked;
    EXPECT_EQ(drawn, expected) << c.asked;
    FontMetrics m = FontMetricsOf(c.drawnAs);
    EXPECT_EQ(Port().lineHeight, m.lineHeight) << c.asked;
    EXPECT_EQ(Port().charWidth, m.charWidth) << c.asked;
    EXPECT_EQ(Port().ascent, m.ascent) << c.asked;
    EXPECT_EQ(host::GetCurrentObject(Port().dc, host::OBJ_FONT), CachedFont(FontSlotOf(c.drawnAs), 0)) << c.asked;
  }
  // If neighbouring sizes drew alike, the pixel comparisons above would prove nothing.
  EXPECT_NE(TextPixelsOfSize(23), TextPixelsOfSize(22)) << "the sizes really differ";
  SetFontSize(-5);
  EXPECT_EQ(Port().lineHeight, 12) << "size 0 is a 12-pixel cell";
  SetFontSize(1);
  EXPECT_EQ(Port().lineHeight, 14);
  SetFontSize(9);
  EXPECT_EQ(Port().lineHeight, 9);
}

TEST_P(DrawingDepthTest, TheFontEntryNamesTheFaceAndWithoutItATrueTypeSansSerifIsChosen) {
  OpenPortWindow(120, 40, GetParam());
  std::vector<host::COLORREF> missing = TextPixelsOfSize(14);
  host::LOGFONT lf = SelectedFont();
  EXPECT_STREQ(lf.lfFaceName, "");
  EXPECT_EQ(lf.lfOutPrecision, host::OUT_TT_ONLY_PRECIS);
  EXPECT_EQ(lf.lfPitchAndFamily, host::FF_SWISS);
  EXPECT_EQ(FontFaceName(), "");

  // Size 14 was already made without an entry, so the cache is emptied before the new name is
  // written and the font is made afresh.
  FreeFontCache();
  WriteFontEntry("Courier New");
  std::vector<host::COLORREF> named = TextPixelsOfSize(14);
  lf = SelectedFont();
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(lf.lfOutPrecision, 0);
  EXPECT_EQ(lf.lfPitchAndFamily, 0);
  char face[64] = {};
  // The LOGFONT holds the face asked for; GetTextFace gives the face the system really chose.
  host::GetTextFace(Port().dc, sizeof face, face);
  EXPECT_STREQ(face, "Courier New");
  EXPECT_EQ(TextWidth("iiii"), TextWidth("MMMM")) << "the configured face is the monospaced one";
  EXPECT_NE(named, missing);
  // Bold fonts of the size use the face as well.
  Port().fontStyle = kStyleBold;
  // Setting the style field does not change the device context by itself; this call selects the
  // font that matches it.
  SelectFontForSize();
  EXPECT_STREQ(SelectedFont().lfFaceName, "Courier New");
  EXPECT_EQ(SelectedFont().lfWeight, 700);
}

TEST_F(DrawingTest, AFaceNameLongerThanTheRecordHoldsIsCutTo31Characters) {
  OpenPortWindow(60, 20, 32);
  WriteFontEntry("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop");
  SetFontSize(12);
  host::LOGFONT lf = SelectedFont();
  EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);
  // The record has 32 bytes for the name including its terminator, which leaves the 26 capitals
  // and "abcde".
  EXPECT_EQ(std::string(lf.lfFaceName), std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"));
}

TEST_F(DrawingTest, SizeTwoIsTheSystemFontWhileItIsAtMostSixteenPixelsHigh) {
  OpenPortWindow(60, 20, 32);
  SetFontSize(2);
  EXPECT_EQ(host::GetCurrentObject(Port().dc, host::OBJ_FONT), host::GetStockObject(host::SYSTEM_FONT));
  host::TEXTMETRIC tm{};
  host::GetTextMetrics(Port().dc, &tm);
  // A precondition for the rest of the test: a higher system font would not be used for size 2.
  ASSERT_LE(tm.tmAscent + tm.tmDescent, 16);
  EXPECT_EQ(Port().lineHeight, tm.tmAscent + tm.tmDescent);
  UseDialogFontSize();
  EXPECT_EQ(Port().standardLineHeight, Port().lineHeight);
  // Its styled fonts are made at the system font's height.
  Port().fontStyle = kStyleItalic;
  SelectFontForSize();
  host::LOGFONT lf = SelectedFont();
  // A positive lfHeight is a cell height, so it compares directly with ascent plus descent.
  EXPECT_EQ(lf.lfHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(lf.lfItalic, 1);
  FreeFontCache();  // the stock font survives the cache being freed
  host::LOGFONT stock{};
  // GetObject returns 0 for a handle that is no longer a font, so a positive size shows the stock
  // font still exists.
  EXPECT_GT(host::GetObject(host::GetStockObject(host::SYSTEM_FONT), sizeof stock, &stock), 0);
}

TEST_F(DrawingTest, MetricsOnlyKeepsTheSelectedFontAndMakesTheNextSetFontSizeSelect) {
  OpenPortWindow(60, 20, 32);
  SetFontSize(12);
  host::HGDIOBJ font12 = host::GetCurrentObject(Port().dc, host::OBJ_FONT);
  SetFontMetricsOnly(20);
  // The metrics now belong to size 20 while the device context still holds the font of size 12.
  // The index -1 records that mismatch, so asking for 12 again is not skipped as already current.
  EXPECT_EQ(Port().fontSizeIndex, -1);
  EXPECT_EQ(Port().savedFontSize, 12);
  EXPECT_EQ(Port().lineHeight, FontMetricsOf(20).lineHeight);
  EXPECT_EQ(host::GetCurrentObject(Port().dc, host::OBJ_FONT), font12) << "measuring put the font back";
  SetFontSize(12);
  EXPECT_EQ(Port().fontSizeIndex, 12);
  EXPECT_EQ(Port().lineHeight, FontMetricsOf(12).lineHeight);
  // The small-font bracket uses the same single slot.
  PushSmallFont();
  // The bracket stores the alias 100, whose metrics are those of size 10, and PopFont returns to
  // the 12 set before it.
  EXPECT_EQ(Port().fontSizeIndex, 100);
  EXPECT_EQ(Port().lineHeight, FontMetricsOf(10).lineHeight);
  PopFont();
  EXPECT_EQ(Port().fontSizeIndex, 12);
}

// Runs the parameterised tests at 8 and 32 bits per pixel.
INSTANTIATE_TEST_SUITE_P(Depths, DrawingDepthTest, ::testing::Values(8, 32));

}  // namespace
}  // namespace orvandel::testing
