// The measuring fonts, the font cache of descriptions, text bounds and text
// drawn through the measuring bitmap, against the host's own metrics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/editor_frame.h"
#include "forms/font_list.h"
#include "forms/text_fonts.h"
#include "host/gdi.h"
#include "host/gdi/printer.h"
#include "host/gdi/surface.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

// Makes fonts through the text font code and compares what it reports with what the host says
// about the same handle, selected into a short-lived context. Cached and table fonts are freed
// before and after each test, so cache counts start from zero and no test sees another's fonts.
// The two drawing tests compare pixels instead of numbers: one places the expected text by hand
// with a plain TextOut, the other repeats the same draw call on a printer page and compares the
// dark pixels.
class TextFontsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    FreeAllFonts();
  }
  void TearDown() override {
    // The forced failure is lifted here as well as in the test that sets it, because a failed
    // ASSERT leaves that test early and later tests would then be unable to make fonts.
    host::SetFailingFontWeightForTesting(0);
    FreeAllFonts();
    WidgetTest::TearDown();
  }
  // The extent of a text in a font, measured on a context of its own.
  static host::SIZE ExtentIn(host::HFONT font, const char* text) {
    host::HDC dc = host::CreateCompatibleDC(0);
    host::HGDIOBJ previous = host::SelectObject(dc, font);
    host::SIZE size{};
    host::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
    // The earlier font goes back in before the context is deleted, so the measured font is not
    // left selected when its owner frees it.
    host::SelectObject(dc, previous);
    host::DeleteDC(dc);
    return size;
  }
  static host::TEXTMETRIC MetricsOf(host::HFONT font) {
    host::HDC dc = host::CreateCompatibleDC(0);
    host::HGDIOBJ previous = host::SelectObject(dc, font);
    host::TEXTMETRIC tm{};
    host::GetTextMetrics(dc, &tm);
    host::SelectObject(dc, previous);
    host::DeleteDC(dc);
    return tm;
  }
};

TEST_F(TextFontsTest, EqualDescriptionsShareOneCachedFont) {
  struct Case {
    FontDescription d;
    size_t cached;  // fonts in the cache afterwards
  };
  // The counts add up from row to row, so the order matters. A row with a new index, alignment,
  // size or face bits raises the count by one; the second and the last row repeat earlier
  // descriptions and leave it at 1 and 5.
  const std::vector<Case> cases = {
      {{0, 0, 12, 0}, 1}, {{0, 0, 12, 0}, 1},               // the same description
      {{0, 0, 12, kFaceBold}, 2},                           // face bits differ
      {{0, 3, 12, 0}, 3},                                    // alignment differs
      {{1, 0, 12, 0}, 4}, {{0, 0, 14, 0}, 5}, {{1, 0, 12, 0}, 5}};
  std::vector<host::HFONT> fonts;
  for (const Case& c : cases) {
    fonts.push_back(GetFontHandle(c.d));
    EXPECT_NE(fonts.back(), 0u);
    EXPECT_EQ(TextFontCacheSize(), c.cached);
  }
  EXPECT_EQ(fonts[0], fonts[1]);
  EXPECT_NE(fonts[0], fonts[2]);
  // Row 6 repeats row 4 with a different size added between them, so the lookup must search beyond
  // the newest entry.
  EXPECT_EQ(fonts[4], fonts[6]);
  FreeTextFontCache();
  EXPECT_EQ(TextFontCacheSize(), 0u);
}

TEST_F(TextFontsTest, RequestsAndDescriptionsCarryFaceSizeAndStyle) {
  host::LOGFONT request{};
  FillFontRequest(&request, FontDescription{1, 2, 18, kFaceBold | kFaceItalic | kFaceUnderline});
  EXPECT_STREQ(request.lfFaceName, FontListFace(1));
  // A negative lfHeight asks for the character height without internal leading, so size 18 becomes
  // -18; a positive value would ask for the whole cell.
  EXPECT_EQ(request.lfHeight, -18);
  EXPECT_EQ(request.lfWeight, 700);
  EXPECT_EQ(request.lfItalic, 1);
  EXPECT_EQ(request.lfUnderline, 1);
  FontDescription back;
  EXPECT_EQ(FontDescriptionFromRequest(&back, request), 1);
  // Alignment 2 went in and 0 comes back: a LOGFONT has no field for alignment, so the round trip
  // cannot keep it.
  EXPECT_EQ(back, (FontDescription{1, 0, 18, kFaceBold | kFaceItalic | kFaceUnderline}));
  // An index from a song outside the list takes the default face.
  FillFontRequest(&request, FontDescription{250, 0, 10, 0});
  EXPECT_STREQ(request.lfFaceName, FontListFace(0));
  FillFontRequest(&request, FontDescription{-3, 0, 10, 0});
  EXPECT_STREQ(request.lfFaceName, FontListFace(0));
  std::strcpy(request.lfFaceName, "No Such Face");
  // A face outside the list gives -1, not index 0, unlike the opposite direction above, where an
  // unknown index quietly takes the default face.
  EXPECT_EQ(FontDescriptionFromRequest(&back, request), -1);
}

TEST_F(TextFontsTest, TheExactFaceCheckRejectsASubstitutedFace) {
  host::HDC dc = GetMeasuringDC();
  ASSERT_NE(dc, 0u);
  host::LOGFONT request{};
  request.lfHeight = -12;
  std::strcpy(request.lfFaceName, "Orvandel Missing Face");
  EXPECT_EQ(CreateFontExact(dc, request, true), 0u) << "the host substitutes another family";
  // The same request without the exact check succeeds, so the null above comes from comparing
  // faces and not from a failed creation. The test owns these fonts and deletes them itself.
  host::HFONT any = CreateFontExact(dc, request, false);
  EXPECT_NE(any, 0u);
  host::DeleteObject(any);
  std::strcpy(request.lfFaceName, "ms sans serif");
  host::HFONT mapped = CreateFontExact(dc, request, true);
  EXPECT_NE(mapped, 0u) << "case does not matter";
  host::DeleteObject(mapped);
}

TEST_F(TextFontsTest, TheTableMeasuresItsEightFontsAndSetsTheMenuLineHeight) {
  InitFontTable();
  for (int i = 0; i < kFontTableSlots; ++i) {
    const FontTableSlot& slot = FontTableEntry(i);
    ASSERT_NE(slot.font, 0u) << i;
    // The sample has eight characters, hence the division by 8 below. It rounds down: an extent of
    // 59 gives a character width of 7.
    const host::SIZE extent = ExtentIn(slot.font, "XXXXXXXW");
    EXPECT_EQ(slot.charWidth, extent.cx / 8) << i;
    EXPECT_EQ(slot.charHeight, extent.cy) << i;
    // Multiplying by 0x10001 puts the width into both 16-bit halves of an entry, so width 7 is
    // stored as 0x00070007. The first and last entries are compared, which catches a fill that
    // stops short.
    EXPECT_EQ(slot.widths[0], static_cast<uint32_t>(slot.charWidth) * 0x10001u) << i;
    EXPECT_EQ(slot.widths[kFontWidthEntries - 1], slot.widths[0]) << i;
    EXPECT_EQ(slot.heights.height, MetricsOf(slot.font).tmHeight) << i;
    EXPECT_EQ(slot.heights.ascent, MetricsOf(slot.font).tmAscent) << i;
  }
  EXPECT_EQ(Metrics().menuLineHeight, FontTableEntry(2).charHeight);
  EXPECT_EQ(MetricsOf(FontTableEntry(7).font).tmHeight, 16) << "a 16-pixel cell";
  EXPECT_GE(MetricsOf(FontTableEntry(1).font).tmWeight, 600);
  FreeAllFonts();
  // Freeing must zero the slot, otherwise the table would go on offering a deleted handle. The
  // second init then fills it again.
  EXPECT_EQ(FontTableEntry(0).font, 0u);
  InitFontTable();
  EXPECT_NE(FontTableEntry(0).font, 0u) << "made again";
}

// Bounds around the alignment point: "Ab" right-aligned runs from -width to
// 0; every alignment code maps to its kind.
TEST_F(TextFontsTest, BoundsFollowTheAlignmentKind) {
  for (int alignment = 0; alignment < 8; ++alignment) {
    const FontDescription d{0, static_cast<int16_t>(alignment), 20, 0};
    TextBounds b;
    MeasureTextInFont(d, "Ab", 2, &b);
    const host::HFONT font = GetFontHandle(d);
    const host::SIZE extent = ExtentIn(font, "Ab");
    const host::TEXTMETRIC tm = MetricsOf(font);
    const int w = extent.cx;
    const int kind = AlignmentKind(alignment);
    // Codes 1 and 4 are centred (kind 1), 2, 5 and 7 right-aligned (kind 2), and 0, 3 and 6
    // left-aligned (kind 0).
    EXPECT_EQ(kind, alignment == 1 || alignment == 4 ? 1 : alignment == 2 || alignment == 5 || alignment == 7 ? 2 : 0);
    // Centring an odd width puts the spare pixel on the right: width 15 runs from -7 to 8, so
    // right minus left is still 15.
    EXPECT_EQ(b.left, kind == 0 ? 0 : kind == 1 ? -(w / 2) : -w) << alignment;
    EXPECT_EQ(b.right, kind == 0 ? w : kind == 1 ? w - w / 2 : 0) << alignment;
    // Vertical bounds count from the baseline, with up negative: ascent 16 and height 20 give -16
    // to 4.
    EXPECT_EQ(b.top, -tm.tmAscent);
    EXPECT_EQ(b.bottom, extent.cy - tm.tmAscent);
  }
  TextBounds untouched{1, 2, 3, 4};
  EXPECT_EQ(MeasureTextBounds(nullptr, nullptr, &untouched), 1);
  EXPECT_EQ(untouched.left, 1) << "no text: nothing measured";
}

TEST_F(TextFontsTest, ABoldFontThatCannotBeMadeIsMadeAtTheDefaultWeight) {
  // With 600 set the bold request fails, but a second attempt at a lighter weight gets through,
  // which is why a weight below 600 is expected. With 1 set further down, no weight gets through.
  host::SetFailingFontWeightForTesting(600);
  const host::HFONT bold = GetFontHandle(FontDescription{0, 0, 16, kFaceBold});
  ASSERT_NE(bold, 0u);
  EXPECT_LT(MetricsOf(bold).tmWeight, 600);
  // No font at all: the system font stands in, never a null font.
  host::SetFailingFontWeightForTesting(1);
  // Index 2 has not been requested in this test, so the cache cannot answer and a font really has
  // to be made.
  const host::HFONT fallback = GetFontHandle(FontDescription{2, 0, 16, 0});
  EXPECT_NE(fallback, 0u);
  host::SetFailingFontWeightForTesting(0);
  FreeTextFontCache();  // the stand-in is not deleted
  EXPECT_NE(MetricsOf(static_cast<host::HFONT>(host::GetStockObject(host::SYSTEM_FONT))).tmHeight, 0);
}

// On the screen the text reaches the port through the measuring bitmap,
// ANDed onto what is there: the same glyphs a direct transparent TextOut
// draws, at the alignment point on the baseline.
TEST_F(TextFontsTest, TextDrawnThroughTheMeasuringBitmapMatchesADirectDrawing) {
  for (int alignment : {0, 1, 2}) {
    const FontDescription d{1, static_cast<int16_t>(alignment), 18, 0};
    Clear();
    DrawTextWithFont(120, 80, "Hag", d);
    const std::string drawn = Snapshot(0, 40, kWidth, 60);
    // Two blank snapshots would also be equal, so ink is required before the comparison means
    // anything.
    ASSERT_GT(InkIn(0, 40, kWidth, 60), 0);
    Clear();
    const host::HFONT font = GetFontHandle(d);
    const host::SIZE extent = ExtentIn(font, "Hag");
    const host::TEXTMETRIC tm = MetricsOf(font);
    // TextOut places the top left corner, so the expected text moves left by the alignment offset
    // and up by the ascent. A centred width of 31 moves 15 to the left, the same rounding as in
    // the bounds.
    const int offset = alignment == 1 ? extent.cx / 2 : alignment == 2 ? extent.cx : 0;
    host::HGDIOBJ previous = host::SelectObject(Port().dc, font);
    host::SetBkMode(Port().dc, host::TRANSPARENT);
    host::SetTextColor(Port().dc, host::RGB(0, 0, 0));
    host::TextOut(Port().dc, 120 - offset, 80 - tm.tmAscent, "Hag", 3);
    host::SelectObject(Port().dc, previous);
    EXPECT_EQ(Snapshot(0, 40, kWidth, 60), drawn) << alignment;
  }
}

// The same description drawn on the screen (through the measuring bitmap)
// and on the virtual printer (directly, transparent): the same glyph
// shapes at the same place from the alignment point.
TEST_F(TextFontsTest, TextOnThePrinterHasTheGlyphShapesOfTheScreen) {
  constexpr int kX = 120, kY = 80, kTop = 40, kRows = 60;
  // Dark pixels of a box, as rows of '#' and '.'.
  auto shapes = [](auto dark, int x0, int y0, int w, int h) {
    std::string rows;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) rows += dark(x, y) ? '#' : '.';
      rows += '\n';
    }
    return rows;
  };
  // Dark means an average below 128 per channel. Because the channels are summed, the order of red
  // and blue does not matter; mid grey 0x808080 sums to exactly 384 and counts as light.
  auto darkRgb = [](uint32_t c) { return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 128; };
  host::ClearPrintedDocuments();
  for (const FontDescription& d : {FontDescription{0, 0, 18, 0}, FontDescription{1, 1, 24, kFaceBold},
                                   FontDescription{2, 2, 14, kFaceItalic}}) {
    Clear();
    DrawTextWithFont(kX, kY, "Hag", d);
    const std::string screen =
        shapes([&](int x, int y) { return darkRgb(Pixel(x, y)); }, 0, kTop, kWidth, kRows);
    ASSERT_NE(screen.find('#'), std::string::npos);

    host::HDC printer = host::CreateDC(nullptr, "Virtual Printer", nullptr, nullptr);
    ASSERT_NE(printer, 0u);
    host::DOCINFO info;
    info.lpszDocName = "Text";
    ASSERT_GT(host::StartDoc(printer, &info), 0);
    ASSERT_GT(host::StartPage(printer), 0);
    const host::HDC screenDc = Port().dc;
    // The draw call works on the port's context, so swapping that context sends it to the page. It
    // is put back before the next ASSERT, which could otherwise leave the test with the port still
    // on the printer.
    Port().dc = printer;
    DrawTextWithFont(kX, kY, "Hag", d);
    Port().dc = screenDc;
    ASSERT_GT(host::EndPage(printer), 0);
    ASSERT_GT(host::EndDoc(printer), 0);
    host::DeleteDC(printer);
    const std::vector<host::PrintedDocument> docs = host::PrintedDocuments();
    ASSERT_FALSE(docs.empty());
    ASSERT_EQ(docs.back().pages.size(), 1u);
    // This refers into docs, which has to outlive it. The list grows with each pass of the loop,
    // so the last document is the one just printed.
    const host::Surface& page = *docs.back().pages[0];
    const std::string printed =
        shapes([&](int x, int y) { return darkRgb(page.At(x, y) & 0xFFFFFFu); }, 0, kTop, kWidth, kRows);
    EXPECT_EQ(printed, screen) << d.fontIndex << " " << d.alignment << "\nscreen:\n" << screen << "printer:\n"
                               << printed;
  }
}

}  // namespace
}  // namespace orvandel::testing
