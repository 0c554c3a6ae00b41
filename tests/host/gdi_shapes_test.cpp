/*
 * These tests draw basic shapes into small in-memory bitmaps and check the result pixel by pixel,
 * or by counting and bounding the changed pixels. Each canvas owns a memory DC whose pixels are
 * read straight from its bits, so the checks don't go through the drawing layer. The colours
 * passed in come from RGB(), with red in the low byte, while pixels read back as 0x00RRGGBB.
 * Canvases are filled with a known colour where a check must tell drawn pixels from untouched
 * ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/gdi.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

using gditest::DibCanvas;

TEST(GdiShapes, MonochromePatternBrushFollowsTheBrushOrigin) {
  // One set bit at (0,0) of an 8 x 8 pattern: it draws in the background
  // colour, every other pixel in the text colour.
  uint8_t rows[16] = {};
  // Rows of a one-bit bitmap are padded to 16 bits, so 8 rows take 16 bytes and rows[0] is the
  // left half of the top row. Its highest bit is the leftmost pixel.
  rows[0] = 0x80;
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);  // the brush keeps its own copy
  for (POINT origin : {POINT{0, 0}, POINT{3, 2}, POINT{-1, 9}}) {
    DibCanvas c(16, 16);
    SetTextColor(c.dc, RGB(0, 0, 0));
    SetBkColor(c.dc, RGB(255, 0, 0));
    SetBrushOrgEx(c.dc, origin.x, origin.y, nullptr);
    RECT r{0, 0, 16, 16};
    FillRect(c.dc, &r, brush);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        // C++ % keeps the sign of the left operand, so 8 is added before the second %. With
        // origin.x 3, x = 0 gives -3, then 5, which is not set; x = 3 and x = 11 both give 0.
        bool set = ((x - origin.x) % 8 + 8) % 8 == 0 && ((y - origin.y) % 8 + 8) % 8 == 0;
        ASSERT_EQ(c.At(x, y), set ? 0xFF0000u : 0u) << origin.x << "," << origin.y << " at " << x << "," << y;
      }
  }
  DeleteObject(brush);
}

TEST(GdiShapes, WidePatternBrushAndHatchGapsByBackgroundMode) {
  DibCanvas c(32, 4);
  HBITMAP wide = CreateBitmap(16, 1, 1, 32, nullptr);
  HDC m = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(m, wide);
  for (int x = 0; x < 16; ++x) SetPixel(m, x, 0, x < 8 ? RGB(0, 0, 255) : RGB(0, 255, 0));
  // Takes the bitmap out of the DC before the DC is deleted and the brush is made from it.
  SelectObject(m, old);
  DeleteDC(m);
  HBRUSH b = CreatePatternBrush(wide);
  RECT r{0, 0, 32, 1};
  FillRect(c.dc, &r, b);
  EXPECT_EQ(c.At(7, 0), 0x0000FFu);
  EXPECT_EQ(c.At(8, 0), 0x00FF00u);
  // Column 16 repeats column 0. A pattern cut to 8 columns would already fail at column 8, which
  // has to be green.
  EXPECT_EQ(c.At(16, 0), 0x0000FFu);
  DeleteObject(b);
  DeleteObject(wide);
  // Hatch gaps: background colour when opaque, untouched when transparent.
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  c.Fill(0x123456);
  SetBkColor(c.dc, RGB(255, 255, 255));
  RECT row{0, 1, 8, 2};
  SetBkMode(c.dc, OPAQUE);
  FillRect(c.dc, &row, hatch);
  int black = 0, white = 0;
  // Picks a counter by colour, then adds 1 only if the pixel is black or white. Any third colour
  // adds 0, so a total of 8 proves that all eight pixels were one of the two.
  for (int x = 0; x < 8; ++x) (c.At(x, 1) == 0 ? black : white) += (c.At(x, 1) == 0 || c.At(x, 1) == 0xFFFFFF);
  EXPECT_EQ(black + white, 8);
  EXPECT_GT(black, 0);
  SetBkMode(c.dc, TRANSPARENT);
  RECT row2{0, 2, 8, 3};
  FillRect(c.dc, &row2, hatch);
  for (int x = 0; x < 8; ++x) EXPECT_TRUE(c.At(x, 2) == 0 || c.At(x, 2) == 0x123456u) << x;
  DeleteObject(hatch);
}

// Compares the whole 32-bit pixel, so a pixel with anything in its top byte does not match a plain
// 0x00RRGGBB value.
int CountColor(DibCanvas& c, uint32_t color) {
  int n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) n += c.At(x, y) == color;
  return n;
}

TEST(GdiShapes, PolygonFillModesDifferInTheStarCentre) {
  // A five-pointed star drawn in one stroke: its centre has winding number 2.
  POINT star[5];
  // Each step turns 144 degrees, which skips a neighbouring corner and makes the edges cross. The
  // start angle of -90 degrees points up because y grows downwards, so star[0] is (50,10).
  for (int i = 0; i < 5; ++i) {
    double a = -3.14159265358979 / 2 + i * 4 * 3.14159265358979 / 5;
    star[i] = POINT{LONG(std::lround(50 + 40 * std::cos(a))), LONG(std::lround(50 + 40 * std::sin(a)))};
  }
  for (int mode : {ALTERNATE, WINDING}) {
    DibCanvas c(100, 100);
    c.Fill(0xFFFFFF);
    HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(c.dc, mode);
    ASSERT_TRUE(Polygon(c.dc, star, 5));
    // A winding number of 2 is even, so ALTERNATE leaves the centre white, while WINDING fills
    // anything that is not zero.
    EXPECT_EQ(c.At(50, 52), mode == WINDING ? 0u : 0xFFFFFFu) << mode;
    EXPECT_EQ(c.At(50, 14), 0u) << mode;  // inside the top point
    EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
  }
}

TEST(GdiShapes, PolygonOf128VerticesFillsTheCircleArea) {
  POINT ring[128];
  for (int i = 0; i < 128; ++i) {
    double a = i * 2 * 3.14159265358979 / 128;
    ring[i] = POINT{LONG(std::lround(40 + 30 * std::cos(a))), LONG(std::lround(40 + 30 * std::sin(a)))};
  }
  DibCanvas c(80, 80);
  c.Fill(0xFFFFFF);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Polygon(c.dc, ring, 128);
  double area = 3.14159265358979 * 30 * 30;
  // The ideal area is about 2827 pixels, and 2% allows some 56 for corners rounded to whole pixels
  // and for the flat edges between them.
  EXPECT_NEAR(CountColor(c, 0), area, area * 0.02);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, RectangleEllipseAndLineGeometry) {
  DibCanvas c(20, 20);
  c.Fill(0x808080);
  Rectangle(c.dc, 2, 2, 8, 6);  // black pen, white brush
  // The right and bottom edges are exclusive: the box 2,2,8,6 has its last border column at 7 and
  // its last row at 5.
  EXPECT_EQ(c.At(2, 2), 0u);
  EXPECT_EQ(c.At(7, 5), 0u);
  EXPECT_EQ(c.At(8, 5), 0x808080u);
  EXPECT_EQ(c.At(3, 3), 0xFFFFFFu);
  // A null pen fills one pixel less each way.
  HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(NULL_PEN));
  Rectangle(c.dc, 10, 10, 14, 14);
  EXPECT_EQ(c.At(10, 10), 0xFFFFFFu);
  EXPECT_EQ(c.At(12, 12), 0xFFFFFFu);
  // With a pen the border would reach 13; without one the fill ends at 12 and this pixel keeps the
  // grey.
  EXPECT_EQ(c.At(13, 13), 0x808080u);
  SelectObject(c.dc, oldPen);
  // LineTo leaves out the last point and moves the current position.
  MoveToEx(c.dc, 0, 18, nullptr);
  LineTo(c.dc, 5, 18);
  EXPECT_EQ(c.At(4, 18), 0u);
  EXPECT_EQ(c.At(5, 18), 0x808080u);
  POINT cp;
  GetCurrentPositionEx(c.dc, &cp);
  EXPECT_EQ(cp, (POINT{5, 18}));
  // An ellipse stays inside its box and touches each side.
  DibCanvas e(30, 20);
  e.Fill(0x808080);
  Ellipse(e.dc, 5, 2, 25, 18);
  // The start values lie outside the canvas, so the first drawn pixel replaces them all. If
  // nothing were drawn they would stay and fail the checks below.
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      if (e.At(x, y) != 0x808080u) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 5);
  EXPECT_EQ(maxX, 24);
  EXPECT_EQ(minY, 2);
  EXPECT_EQ(maxY, 17);
  EXPECT_EQ(e.At(15, 10), 0xFFFFFFu);
  EXPECT_EQ(e.At(5, 2), 0x808080u);
}

TEST(GdiShapes, DashedPenAndFocusRectangle) {
  DibCanvas c(40, 10);
  c.Fill(0xFFFFFF);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(c.dc, dot);
  SetBkMode(c.dc, TRANSPARENT);
  MoveToEx(c.dc, 0, 0, nullptr);
  LineTo(c.dc, 12, 0);
  // Three pixels on and three off, twice over. Transparent mode leaves the gaps unpainted.
  const char* want = "###...###...";
  for (int x = 0; x < 12; ++x) EXPECT_EQ(c.At(x, 0) == 0, want[x] == '#') << x;
  SelectObject(c.dc, old);
  DeleteObject(dot);
  // A focus rectangle drawn twice leaves nothing.
  RECT r{2, 2, 30, 9};
  DrawFocusRect(c.dc, &r);
  int changed = 0;
  for (int x = 2; x < 30; ++x) changed += c.At(x, 2) != 0xFFFFFFu;
  // The top edge is 28 pixels long and every other one is inverted, which gives 14. Inverting the
  // same pixels again restores them.
  EXPECT_EQ(changed, 14);
  DrawFocusRect(c.dc, &r);
  // Starts at row 1 because row 0 still holds the dotted line.
  for (int y = 1; y < 10; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(c.At(x, y), 0xFFFFFFu) << x << "," << y;
}

}  // namespace
}  // namespace host

namespace host {
namespace {

TEST(GdiShapes, FarOffCoordinatesAreCutToTheClipQuickly) {
  gditest::DibCanvas c(16, 16);
  c.Fill(0xFFFFFF);
  // Fits a 32-bit LONG, but the distance from -big to big, 4000000000, does not, so edge
  // arithmetic done in 32 bits would overflow.
  const LONG big = 2000000000;
  POINT tri[3] = {{-big, -big}, {big, -big}, {0, big}};
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(Polygon(c.dc, tri, 3));
  // At the height of the canvas the triangle reaches about 1000000000 to each side, so it covers
  // every pixel here.
  EXPECT_EQ(c.At(8, 8), 0u);
  c.Fill(0xFFFFFF);
  MoveToEx(c.dc, -big, -big, nullptr);
  LineTo(c.dc, big, big);
  EXPECT_EQ(c.At(5, 5), 0u);
  // The line runs exactly along x = y. Cutting it to the canvas must not shift it, so the pixel
  // just below the diagonal stays white.
  EXPECT_EQ(c.At(5, 6), 0xFFFFFFu);
  EXPECT_TRUE(Ellipse(c.dc, -big / 2, -big / 2, big / 2, big / 2));
  EXPECT_EQ(c.At(3, 3), 0u);  // inside the black brush fill
  gditest::DibCanvas src(4, 4);
  src.Fill(0x00FF00);
  SetStretchBltMode(c.dc, BLACKONWHITE);
  // The source extents go far beyond the 4 x 4 bitmap; only the success of the call is checked.
  EXPECT_TRUE(StretchBlt(c.dc, 0, 0, 16, 16, src.dc, 0, 0, 1000000000, 1000000000, SRCCOPY));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
}

}  // namespace
}  // namespace host
