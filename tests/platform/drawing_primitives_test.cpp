// Lines, frames, arcs, inversions, polygons, bitmaps with their raster
// operations and colour rules, icon records, scrolling and coordinates.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/port_coordinates.h"
#include "tests/platform/drawing_test_support.h"

namespace orvandel::testing {
namespace {

class PrimitivesTest : public DrawingDepthTest {
 protected:
  void SetUp() override {
    DrawingDepthTest::SetUp();
    OpenPortWindow(80, 60, GetParam());
    white_ = Shown(Rgb(255, 255, 255));
  }
  void Paper(int row) {
    host::RECT all{0, 0, 80, 60};
    host::FillRect(Port().dc, &all, BrushRow(row).brush);
  }
  host::COLORREF white_ = 0;
};

TEST_P(PrimitivesTest, XorLinesAndFramesUndoThemselves) {
  XorHLine(5, 5, 30);
  EXPECT_EQ(Pixel(5, 5), 0u);
  EXPECT_EQ(Pixel(34, 5), 0u);
  EXPECT_EQ(host::GetROP2(Port().dc), host::R2_COPYPEN);
  XorHLine(5, 5, 30);
  XorVLine(40, 2, -10);  // upwards from y = 2: clipped to the top rows
  XorVLine(40, 2, -10);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 0);
  XorFrameBox(10, 10, 20, 10);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 2 * 22 + 2 * 10);
  EXPECT_EQ(Pixel(9, 9), 0u);
  EXPECT_EQ(Pixel(30, 20), 0u);
  // FrameBox in the NOT-XOR mix mode is four lines of that mode.
  host::SetROP2(Port().dc, host::R2_NOTXORPEN);
  FrameBox(10, 10, 20, 10);
  host::SetROP2(Port().dc, host::R2_COPYPEN);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 0);
  FrameBox(10, 10, 20, 10);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 2 * 22 + 2 * 10);
  EXPECT_EQ(InkIn(10, 10, 20, 10), 0);
}

TEST_P(PrimitivesTest, PatternLinesAreTheTwoCheckerboardPhases) {
  DrawHLinePattern(8, 4, 16);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 8);
  std::vector<bool> first;
  for (int x = 8; x < 24; ++x) first.push_back(Pixel(x, 4) != white_);
  Port().patternLineSelector = 1;
  DrawHLinePattern(8, 4, 16);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 8);
  for (int x = 8; x < 24; ++x) EXPECT_NE(Pixel(x, 4) != white_, first[static_cast<size_t>(x - 8)]) << "the other phase, " << x;
  Paper(kRowWhite);
  Port().patternLineSelector = 0;
  DrawVLinePattern(3, 10, -6);  // y = 5 .. 10
  EXPECT_EQ(InkIn(3, 5, 1, 6), 3);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 3);
}

TEST_P(PrimitivesTest, ArcsBulgeUpOrDownThroughTheMiddleOfTheBox) {
  DrawArc(host::RECT{10, 10, 50, 30}, 0);
  EXPECT_GT(InkIn(20, 10, 20, 3), 0) << "top";
  EXPECT_EQ(InkIn(10, 20, 42, 10), 0) << "nothing below the ends (y = 14)";
  Paper(kRowWhite);
  DrawArc(host::RECT{10, 10, 50, 30}, 1);
  EXPECT_GT(InkIn(20, 27, 20, 3), 0) << "bottom";
  EXPECT_EQ(InkIn(10, 10, 42, 14), 0) << "nothing above the ends (y = 26)";
  Paper(kRowWhite);
  DrawArc(host::RECT{10, 10, 50, 11}, 0);
  DrawArc(host::RECT{10, 10, 10, 30}, 0);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 0);
}

TEST_P(PrimitivesTest, InversionsPolygonsAndEllipses) {
  InvertVStrip(20, 5, 10);
  EXPECT_EQ(InkIn(19, 5, 3, 10), 30);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 30);
  InvertBox(19, 5, 3, 10);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 0);
  const host::POINT triangle[3] = {{10, 40}, {30, 40}, {10, 55}};
  FillPolygon(3, triangle);
  EXPECT_EQ(Pixel(13, 43), 0u);
  EXPECT_EQ(Pixel(29, 54), white_);
  Paper(kRowBlack);
  FillEllipse(host::RECT{40, 20, 70, 50});
  EXPECT_EQ(Pixel(55, 35), white_);
  EXPECT_EQ(Pixel(41, 21), 0u);
  OrPatternBox(0, 0, 8, 8);
  EXPECT_EQ(InkIn(0, 0, 8, 8), 32) << "every other pixel whitened";
}

TEST_P(PrimitivesTest, RelativeLinesMoveThePortsPenPosition) {
  MoveTo(5, 5);
  LineBy(10, 0);
  EXPECT_EQ(Port().penX, 15);
  MoveBy(0, 5);
  LineBy(0, 5);
  EXPECT_EQ(Port().penY, 15);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 10 + 5);
  DrawLineTo(40, 40, 50, 40);
  EXPECT_EQ(Port().penX, 15) << "absolute lines leave the pen position";
  const host::POINT path[3] = {{60, 5}, {70, 5}, {70, 15}};
  DrawPolyline(3, path);
  EXPECT_EQ(Pixel(65, 5), 0u);
  EXPECT_EQ(Pixel(70, 10), 0u);
}

TEST(RasterOperations, IndexesUpToFifteenComeFromTheTable) {
  struct Case {
    uint32_t in, rop;
  };
  const Case cases[] = {{0, 0x00FF0062}, {2, 0x007700E6}, {4, 0x00EE0086}, {5, 0x00AA0029}, {7, 0x00220326},
                        {8, 0x00DD0228}, {9, 0x00990066}, {12, 0x00CC0020}, {13, 0x008800C6}, {15, 0x00000042},
                        {16, 16},         {0x00CC0020, 0x00CC0020}};
  for (const Case& c : cases) EXPECT_EQ(RasterOperationOf(c.in), c.rop) << c.in;
}

// An 8 x 2 bitmap, rows of one byte: the left half of each row set.
constexpr uint8_t kHalf[2] = {0xF0, 0xF0};

TEST_P(PrimitivesTest, BitmapColourRules) {
  host::COLORREF red = Shown(BrushRowColour(1)), blue = Shown(BrushRowColour(6));
  // SRCPAINT with a coloured text: clear bits in the text colour, set bits
  // leave the destination.
  Paper(6);
  SetTextColorRow(1);
  DrawBitmap(10, 10, 8, 2, 1, kHalf, 4);
  EXPECT_EQ(Pixel(10, 10), blue);
  EXPECT_EQ(Pixel(14, 11), red);
  // NOTSRCCOPY with a non-default colour becomes SRCCOPY with the colours
  // exchanged: set bits in the text colour, clear bits white.
  DrawBitmap(30, 10, 8, 2, 1, kHalf, 3);
  EXPECT_EQ(Pixel(30, 10), red);
  EXPECT_EQ(Pixel(34, 10), white_);
  // With the default colours NOTSRCCOPY inverts: set bits black.
  SetTextColorRgb(kPaletteBlack);
  DrawBitmap(50, 10, 8, 2, 1, kHalf, 3);
  EXPECT_EQ(Pixel(50, 10), 0u);
  EXPECT_EQ(Pixel(54, 10), white_);
  // SRCCOPY: clear bits text, set bits background; the inverse form exchanges them.
  DrawBitmap(10, 30, 8, 2, 1, kHalf, 12);
  EXPECT_EQ(Pixel(10, 30), white_);
  EXPECT_EQ(Pixel(14, 30), 0u);
  DrawBitmapInverse(30, 30, 8, 2, 1, kHalf, 12);
  EXPECT_EQ(Pixel(30, 30), 0u);
  EXPECT_EQ(Pixel(34, 30), white_);
  // Only the top-left w x h pixels are blitted; null bits draw nothing.
  Paper(6);
  DrawBitmap(10, 40, 3, 1, 1, kHalf, 12);
  DrawBitmap(30, 40, 8, 2, 1, nullptr, 12);
  DrawBitmap(30, 40, -1, 2, 1, kHalf, 12);
  EXPECT_EQ(Pixel(10, 40), white_);
  EXPECT_EQ(Pixel(13, 40), blue);
  EXPECT_EQ(Pixel(10, 41), blue);
  EXPECT_EQ(Pixel(30, 40), blue);
}

TEST_P(PrimitivesTest, SixteenBitWordsMarkInkWithSetBits) {
  const uint16_t rows[2] = {0x8001, 0xFFFF};
  DrawBitmap16(4, 4, 16, 2, rows, 12);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 2 + 16);
  EXPECT_EQ(Pixel(4, 4), 0u);
  EXPECT_EQ(Pixel(19, 4), 0u);
  EXPECT_EQ(Pixel(5, 4), white_);
  // The byte form of the padded rows: rows of (w + 15) / 8 rounded to even.
  const uint8_t bytes[4] = {0x7F, 0xFF, 0xFF, 0xFE};  // clear bits are ink
  DrawBitmap16(4, 20, 10, 2, bytes, 12);
  EXPECT_EQ(Pixel(4, 20), 0u);
  EXPECT_EQ(Pixel(5, 20), white_);
  EXPECT_EQ(InkIn(0, 20, 80, 2), 1);
}

std::vector<uint8_t> IconRecord(int16_t rows, int32_t words, int16_t width, int16_t dx, int16_t dy,
                                std::vector<uint16_t> image) {
  std::vector<uint8_t> r(12);
  auto put16 = [&](size_t at, int v) {
    r[at] = static_cast<uint8_t>(v);
    r[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(0, rows);
  put16(2, words & 0xFFFF);
  put16(4, words >> 16);
  put16(6, width);
  put16(8, dx);
  put16(10, dy);
  for (uint16_t w : image) {
    r.push_back(static_cast<uint8_t>(w >> 8));  // device bitmap rows, high bit first
    r.push_back(static_cast<uint8_t>(w));
  }
  return r;
}

TEST_P(PrimitivesTest, IconRecordsDrawAtTheirOffsetsAndScale) {
  // Two rows; the first pixel of each row is ink (a clear bit).
  std::vector<uint8_t> icon = IconRecord(2, 1, 4, 3, 2, {0x7FFF, 0x7FFF});
  Paper(6);
  DrawIcon(10, 10, icon.data(), 4);  // SRCPAINT, default text: AND on white
  EXPECT_EQ(Pixel(13, 12), 0u);
  EXPECT_EQ(Pixel(14, 12), Shown(BrushRowColour(6)));
  EXPECT_EQ(LastIconWidth(), 4);
  EXPECT_EQ(LastIconHeight(), 2);
  SetTextColorRow(1);
  Paper(kRowBlack);
  DrawIcon(10, 10, icon.data(), 4);  // SRCPAINT, coloured text: OR on black
  EXPECT_EQ(Pixel(13, 13), Shown(BrushRowColour(1)));
  EXPECT_EQ(Pixel(14, 13), 0u);
  Paper(kRowWhite);
  SetTextColorRgb(kPaletteBlack);
  DrawIconRecord(10, 10, icon.data(), 12, 512);
  EXPECT_EQ(Pixel(16, 14), 0u) << "offsets doubled";
  EXPECT_EQ(Pixel(17, 17), 0u) << "pixels doubled";
  EXPECT_EQ(Pixel(18, 14), white_);
  EXPECT_EQ(LastIconWidth(), 8);
  EXPECT_EQ(LastIconHeight(), 4);
  Paper(kRowWhite);
  std::vector<uint8_t> empty = IconRecord(2, 0, 4, 0, 0, {});
  DrawIcon(10, 10, empty.data(), 12);
  EXPECT_EQ(InkIn(0, 0, 80, 60), 0);
}

TEST_P(PrimitivesTest, ScrollingAndCoordinates) {
  FillBox(10, 10, 2, 2);
  host::HRGN uncovered = host::CreateRectRgn(0, 0, 0, 0);
  ScrollPortRect(host::RECT{0, 0, 40, 40}, 5, 3, uncovered);
  EXPECT_EQ(Pixel(15, 13), 0u);
  host::RECT box{};
  host::GetRgnBox(uncovered, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 40);
  host::DeleteObject(uncovered);
  ScrollPortRectTo(PortScrollRecord{host::RECT{10, 10, 30, 30}, host::POINT{12, 10}});
  EXPECT_EQ(Pixel(17, 13), 0u);
  ClosePortWindow();
  OpenPortWindow(40, 30, GetParam(), 30, 40);
  int16_t point[2] = {1, 2};
  WindowToScreen(point);
  EXPECT_EQ(point[0], 31);
  EXPECT_EQ(point[1], 42);
  host::RECT screen{};
  host::DWORD style = WindowScreenRect(Port().window, &screen, true);
  EXPECT_TRUE(style & host::WS_POPUP);
  EXPECT_EQ(screen.left, 30);
  EXPECT_EQ(screen.bottom, 70);
}

INSTANTIATE_TEST_SUITE_P(Depths, PrimitivesTest, ::testing::Values(8, 32));

}  // namespace
}  // namespace orvandel::testing
