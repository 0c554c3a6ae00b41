// Text in character cells: runs of numbers right-aligned in their cells,
// figure spaces as empty cells, the right-align request, reverse text,
// embossed text, text widths and `Delay`.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/kernel/clock.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int kW = 160, kH = 30;

// Reads the window row by row, so two drawings are equal as vectors exactly when each pixel is.
// Tests capture the port's drawing, clear, draw the reference with plain host calls and compare.
std::vector<host::COLORREF> Capture() {
  std::vector<host::COLORREF> out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) out.push_back(host::GetPixel(Port().dc, x, y) & 0x00FFFFFF);
  return out;
}

void Clear() {
  host::RECT all{0, 0, kW, kH};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
}

// Text drawn right-aligned to `right`, opaque over the box, as the host draws it.
void HostRightAligned(int left, int right, int y, const char* text, int n) {
  host::HDC dc = Port().dc;
  host::RECT box{left, y, right, y + Port().lineHeight};
  // With TA_RIGHT the x given to ExtTextOut is the right edge of the text. The old alignment is
  // put back because the port draws through the same device context.
  host::UINT align = host::SetTextAlign(dc, host::TA_RIGHT | host::TA_TOP);
  host::SetBkMode(dc, host::OPAQUE);
  host::ExtTextOut(dc, right, y, host::ETO_OPAQUE | host::ETO_CLIPPED, &box, text, static_cast<host::UINT>(n), nullptr);
  host::SetTextAlign(dc, align);
}

class CellTextTest : public DrawingDepthTest {
 protected:
  void SetUp() override {
    DrawingDepthTest::SetUp();
    OpenPortWindow(kW, kH, GetParam());
    SetFontSize(14);
    // Read after SetFontSize, because the cell width belongs to the selected font; the expected
    // positions are multiples of it.
    cw_ = Port().charWidth;
    ASSERT_GT(cw_, 0);
  }
  int cw_ = 0;
};

TEST_P(CellTextTest, ATimeIsTwoRunsEachRightAlignedInItsCells) {
  struct Run {
    const char* text;  // the glyphs drawn (leading blanks dropped)
    int firstCell, endCell;
  };
  struct Case {
    const char* text;
    std::vector<Run> runs;
  };
  // A run ends after a colon, so a blank after it (narrower than a cell)
  // moves only the second run's glyphs, never the colon.
  const Case cases[] = {
      {"12:34", {{"12:", 0, 3}, {"34", 3, 5}}},
      {"12: 4", {{"12:", 0, 3}, {"4", 3, 5}}},
      {"1:2:3", {{"1:", 0, 2}, {"2:", 2, 4}, {"3", 4, 5}}},
  };
  // For "12: 4" the reference puts "12:" against 10 + 3 * cw_ and "4" against 10 + 5 * cw_; the
  // blank is left out, but its cell still counts in the second run's width.
  for (const Case& c : cases) {
    Clear();
    DrawTextRun(10, 5, c.text);
    std::vector<host::COLORREF> drawn = Capture();
    Clear();
    for (const Run& r : c.runs) {
      HostRightAligned(10 + r.firstCell * cw_, 10 + r.endCell * cw_, 5, r.text, static_cast<int>(strlen(r.text)));
    }
    EXPECT_EQ(drawn, Capture()) << c.text;
  }
  // Left-aligned the colon would sit elsewhere: the cells decide the place.
  Clear();
  DrawTextRun(10, 5, "12: 4");
  std::vector<host::COLORREF> drawn = Capture();
  Clear();
  HostRightAligned(10, 10 + 5 * cw_, 5, "12: 4", 5);
  EXPECT_NE(drawn, Capture()) << "one run for the whole text";
}

TEST_P(CellTextTest, ALabelStaysLeftAlignedAndFigureSpacesEraseTheirCells) {
  SetBackColorRow(11);  // a visible background
  host::COLORREF back = Shown(BrushRowColour(11));
  // The literal is split before the 7 because a hexadecimal escape takes in all the hex digits
  // that follow it, so the 7 would become part of the escape.
  DrawTextRun(4, 5, "ab\xA0\xA0" "7");
  // The two figure spaces: their cells erased, no glyph.
  for (int x = 4 + 2 * cw_; x < 4 + 4 * cw_; ++x) {
    for (int y = 5; y < 5 + Port().lineHeight; ++y) ASSERT_EQ(Pixel(x, y), back) << x << "," << y;
  }
  std::vector<host::COLORREF> drawn = Capture();
  Clear();
  // The reference is built from three pieces that meet edge to edge: the label in cells 0 and 1, a
  // brush fill over cells 2 and 3, and the number in cell 4.
  host::HDC dc = Port().dc;
  host::SetBkColor(dc, Port().backColor);
  host::RECT label{4, 5, 4 + 2 * cw_, 5 + Port().lineHeight};
  host::ExtTextOut(dc, 4, 5, host::ETO_OPAQUE | host::ETO_CLIPPED, &label, "ab", 2, nullptr);
  host::RECT gap{4 + 2 * cw_, 5, 4 + 4 * cw_, 5 + Port().lineHeight};
  host::FillRect(dc, &gap, BrushRow(11).brush);
  HostRightAligned(4 + 4 * cw_, 4 + 5 * cw_, 5, "7", 1);
  EXPECT_EQ(drawn, Capture());
}

TEST_P(CellTextTest, FigureSpacesAloneEraseAndDrawNoGlyph) {
  SetBackColorRow(8);
  DrawTextRun(20, 2, "\xA0\xA0\xA0");
  host::COLORREF back = Shown(BrushRowColour(8));
  int inBack = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) inBack += Pixel(x, y) == back;
  // The count covers the whole window: a glyph inside the three cells would lower it and an erase
  // past them would raise it.
  EXPECT_EQ(inBack, 3 * cw_ * Port().lineHeight);
  EXPECT_EQ(Pixel(20, 2), back);
  EXPECT_EQ(Pixel(19, 2), Shown(Rgb(255, 255, 255)));
  EXPECT_EQ(EraseCells(0, 0, 4), 4 * cw_);
}

// A figure space's cells take the background in every text mode a field is
// drawn in (a dialog's transparent mode too), never the text colour; only
// the swapped mode, whose background is the text colour, fills with it.
TEST_P(CellTextTest, FigureSpacesEraseWithTheBackgroundInEveryTextMode) {
  struct Row {
    uint16_t mode;
    bool textColour;
  };
  const Row rows[] = {{0, false}, {kTextModeOpaque, false}, {1, false}, {kTextModeTransparent, false},
                      {kTextModeTransparentAlt, false}, {kTextModeSwapped, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    Clear();
    SetBackColorRow(8);
    Port().textMode = r.mode;
    DrawTextRun(20, 2, "\xA0\xA0");
    const host::COLORREF want = r.textColour ? Shown(Port().textColor) : Shown(BrushRowColour(8));
    EXPECT_EQ(Pixel(20, 2), want);
    // This is the bottom right corner of the two cells, since 2 + lineHeight - 1 is 1 +
    // lineHeight; the next check reads the first column beyond them.
    EXPECT_EQ(Pixel(20 + 2 * cw_ - 1, 1 + Port().lineHeight), want);
    EXPECT_EQ(Pixel(20 + 2 * cw_, 2), Shown(Rgb(255, 255, 255)));
    Port().textMode = kTextModeOpaque;
  }
}

TEST_P(CellTextTest, TheRightAlignRequestIsTakenOverAndCleared) {
  Port().rightAlignWidth = 60;
  DrawTextRun(10, 5, "  7");
  // A request serves one draw: the width of 60 sets the right edge at 10 + 60 = 70 and is then
  // zero again.
  EXPECT_EQ(Port().rightAlignWidth, 0);
  std::vector<host::COLORREF> drawn = Capture();
  Clear();
  HostRightAligned(10, 70, 5, "7", 1);
  EXPECT_EQ(drawn, Capture());
  // DrawTextAt: width -1 is the byte count in cells; leading blanks go.
  Clear();
  Port().rightAlignWidth = -1;
  DrawTextAt(10, 5, " 42");
  EXPECT_EQ(Port().rightAlignWidth, 0);
  drawn = Capture();
  Clear();
  // Three bytes at width -1 make three cells, with the leading blank counted in the width though
  // not drawn.
  HostRightAligned(10, 10 + 3 * cw_, 5, "42", 2);
  EXPECT_EQ(drawn, Capture());
}

TEST_P(CellTextTest, ReverseTextFillsItsExtentWithTheTextColour) {
  SetTextColorRow(6);
  Port().reverse = 1;
  DrawTextAt(10, 5, "8");
  Port().reverse = 0;
  host::SIZE size{};
  host::GetTextExtentPoint32(Port().dc, "8", 1, &size);
  host::COLORREF text = Shown(BrushRowColour(6));
  int inText = 0;
  for (int y = 5; y < 5 + size.cy; ++y)
    for (int x = 10; x < 10 + size.cx; ++x) inText += Pixel(x, y) == text;
  // The exact glyph shape depends on the font, so the test only bounds the count: more than half
  // of the box filled, but not all of it.
  EXPECT_GT(inText, size.cx * size.cy / 2) << "the box is the text colour";
  EXPECT_LT(inText, size.cx * size.cy) << "the glyph is in the background colour";
  EXPECT_EQ(Pixel(10 + size.cx, 5), Shown(Rgb(255, 255, 255)));
  EXPECT_EQ(host::GetTextColor(Port().dc), Port().textColor) << "colours restored";
}

TEST_P(CellTextTest, EmbossedTextIsTheTextColourBelowRightAndWhiteOnTop) {
  host::RECT all{0, 0, kW, kH};
  host::FillRect(Port().dc, &all, BrushRow(kRowBlack).brush);
  SetTextColorRow(1);
  // Set to 0 first, so the check after the call shows that drawing leaves the mode at
  // kTextModeOpaque and does not put the 0 back.
  Port().textMode = 0;
  DrawEmbossedText(10, 5, "I");
  EXPECT_EQ(Port().textMode, kTextModeOpaque);
  int white = 0, shadow = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      white += Pixel(x, y) == 0x00FFFFFF;
      shadow += Pixel(x, y) == Shown(BrushRowColour(1));
    }
  }
  EXPECT_GT(white, 0);
  EXPECT_GT(shadow, 0);
  EXPECT_EQ(host::GetTextColor(Port().dc), Port().textColor);
}

TEST_P(CellTextTest, AFigureSpaceFirstMeasuresInCells) {
  EXPECT_EQ(TextWidth("\xA0" "abc"), 4 * cw_);
  EXPECT_EQ(TextWidth("\xA0"), cw_);
  host::SIZE size{};
  host::GetTextExtentPoint32(Port().dc, "iiii", 4, &size);
  EXPECT_EQ(TextWidth("iiii"), size.cx);
  EXPECT_NE(TextWidth("iiii"), 4 * cw_) << "a proportional face";
  EXPECT_EQ(TextWidthN(2, "iiii"), TextWidth("ii"));
  // A count of 0 measures the whole string, and a count past the end, 9 for two characters, stops
  // at the end.
  EXPECT_EQ(TextWidthN(0, "iiii"), TextWidth("iiii"));
  EXPECT_EQ(TextWidthN(9, "ii"), TextWidth("ii"));
  EXPECT_EQ(CharWidth('8'), cw_);
}

INSTANTIATE_TEST_SUITE_P(Depths, CellTextTest, ::testing::Values(8, 32));

TEST(DelayTest, WaitsSixtyThousandthsOfTheCountInSixteenBitArithmetic) {
  struct Case {
    int n;
    int ms;
  };
  // The product n * 60 wraps as a signed 16-bit number before it is divided by 1000 toward zero.
  // 546 * 60 = 32760 gives 32; 547 * 60 = 32820 wraps to -32716 and gives -32; 1000 * 60 = 60000
  // wraps to -5536 and gives -5.
  const Case cases[] = {{10, 0}, {16, 0}, {17, 1}, {100, 6}, {546, 32}, {547, -32}, {1000, -5}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(DelayMilliseconds(c.n), c.ms) << c.n;
  // Under the virtual clock the elapsed ticks can be compared exactly; the real clock is put back
  // at the end for later tests.
  host::UseVirtualClock(5'000'000);
  host::DWORD start = host::GetTickCount();
  Delay(10);
  EXPECT_EQ(host::GetTickCount(), start);
  Delay(100);
  EXPECT_EQ(host::GetTickCount() - start, 6u);
  Delay(1000);
  EXPECT_EQ(host::GetTickCount() - start, 6u) << "a negative wait does not wait";
  host::UseRealClock();
}

}  // namespace
}  // namespace orvandel::testing
