// Thickness-aware score lines and boxes at screen and printer resolutions.
#include <gtest/gtest.h>

#include "score/draw/thick_lines.h"
#include "tests/score/draw/score_drawing_support.h"

namespace orvandel::testing {
namespace {

using ThickLineTest = ScoreDrawingTest;

// The expected rows follow |t| x ppi / 300 rounded down, with one pixel as the floor: 199 x 3 =
// 597 still gives 1, 200 x 3 = 600 gives 2, and 360 x 10 gives 12.
TEST_F(ThickLineTest, ThicknessBecomesPixelsAboveTheOnePixelLimit) {
  struct Case {
    int ppi, t;
    int rows;     // rows the horizontal line covers
    // A negative t grows the line back from its coordinate, which stays covered: -3 at 300 ppi
    // fills rows 48 to 50.
    int firstRow; // its top row (the line at y = 50)
  };
  for (Case c : {Case{72, 3, 1, 50}, Case{300, 3, 3, 50}, Case{199, 3, 1, 50}, Case{200, 3, 2, 50},
                 Case{300, -3, 3, 48}, Case{360, 10, 12, 50}, Case{72, 0, 1, 50}}) {
    SCOPED_TRACE(::testing::Message() << c.ppi << " ppi, t " << c.t);
    SetScoreResolution(c.ppi);
    Clear();
    DrawThickHLine(20, 50, 40, c.t);
    // The whole-surface count and the count in the expected box must agree, so a stray pixel
    // outside the box fails the test.
    EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 40 * c.rows);
    EXPECT_EQ(InkIn(20, c.firstRow, 40, c.rows), 40 * c.rows);
    Clear();
    DrawThickVLine(50, 20, 40, c.t);
    EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 40 * c.rows);
    // The vertical line mirrors the horizontal one, so firstRow and rows serve here as its first
    // column and its width.
    EXPECT_EQ(InkIn(c.firstRow, 20, c.rows, 40), 40 * c.rows);
  }
}

TEST_F(ThickLineTest, SignedBoxesNormaliseTheirSides) {
  Clear();
  FillSignedBox(30, 30, -10, -5);  // covers x 21..30, y 26..30
  EXPECT_EQ(InkIn(21, 26, 10, 5), 50);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 50);
  // The raster mode outlives the call, so it is set back to paint once the second, identical box
  // has cancelled the first.
  ScoreScale().rasterMode = kGlyphRopXor;
  FillSignedBox(30, 30, -10, -5);
  ScoreScale().rasterMode = kGlyphRopPaint;
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(ThickLineTest, XorLinesInvertAndUndoThemselves) {
  ScoreScale().rasterMode = kGlyphRopXor;
  for (int ppi : {72, 300}) {
    SetScoreResolution(ppi);
    Clear();
    DrawThickHLine(10, 40, 50, 4);
    DrawThickVLine(80, 10, 50, 4);
    EXPECT_GT(InkIn(0, 0, kWidth, kHeight), 0);
    // The two lines share no pixels, so repeating both must clear every pixel they inverted.
    DrawThickHLine(10, 40, 50, 4);
    DrawThickVLine(80, 10, 50, 4);
    EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0) << ppi;
  }
  ScoreScale().rasterMode = kGlyphRopPaint;
}

TEST_F(ThickLineTest, PatternLinesAddColumnsForThickness) {
  struct Case {
    int ppi, t;
    int firstColumn, columns;
  };
  // |t| x ppi above 600 adds (|t| x ppi - 301) / 300 columns.
  for (Case c : {Case{72, 3, 40, 1}, Case{300, 3, 40, 2}, Case{300, -3, 39, 2}, Case{200, 3, 40, 1},
                 Case{201, 3, 40, 2}, Case{300, 5, 40, 4}}) {
    SCOPED_TRACE(::testing::Message() << c.ppi << " ppi, t " << c.t);
    SetScoreResolution(c.ppi);
    Clear();
    DrawPatternVLine(40, 10, 40, c.t);
    // A pattern leaves gaps, so the ink total is not fixed; the band must hold all of it, and
    // inked outer columns prove its full width.
    int total = InkIn(0, 0, kWidth, kHeight);
    EXPECT_GT(total, 0);
    EXPECT_EQ(InkIn(c.firstColumn, 10, c.columns, 40), total);
    EXPECT_GT(InkIn(c.firstColumn, 10, 1, 40), 0);
    EXPECT_GT(InkIn(c.firstColumn + c.columns - 1, 10, 1, 40), 0);
  }
}

TEST_F(ThickLineTest, SlantedLinesAreParallelogramsWhenThick) {
  SetScoreResolution(72);
  Clear();
  DrawThickLine(10, 10, 40, 20, 3);  // one pixel
  int thin = InkIn(0, 0, kWidth, kHeight);
  EXPECT_GE(thin, 40);
  EXPECT_LE(thin, 42);
  SetScoreResolution(300);
  Clear();
  // The third and fourth arguments are extents: the line runs from (10, 10) towards (50, 30), and
  // 12 rows of depth keep it above row 43.
  DrawThickLine(10, 10, 40, 20, 12);  // 12 pixels, shifted vertically (|dx| > |dy|)
  EXPECT_GT(InkIn(0, 0, kWidth, kHeight), 40 * 10);
  EXPECT_GT(InkIn(25, 17, 1, 12), 10);  // a column through the middle is about 12 deep
  EXPECT_EQ(InkIn(0, 43, kWidth, kHeight - 43), 0);
  Clear();
  DrawThickLine(10, 10, 20, 40, 12);  // shifted horizontally
  EXPECT_GT(InkIn(10, 30, kWidth - 10, 1), 10);
  EXPECT_EQ(InkIn(45, 0, kWidth - 45, kHeight), 0);
  // Axis-parallel lines take the box routines.
  Clear();
  // Still at 300 ppi, so t = 3 gives 3 rows of 30 pixels.
  DrawThickLine(10, 100, 30, 0, 3);
  EXPECT_EQ(InkIn(10, 100, 30, 3), 90);
}

TEST_F(ThickLineTest, PolylinesAreThickOnlyAtHighResolution) {
  const host::POINT points[] = {{10, 10}, {60, 10}, {60, 60}};
  SetScoreResolution(150);
  Clear();
  DrawThickPolyline(3, points, 10);
  int screen = InkIn(0, 0, kWidth, kHeight);
  // Two one-pixel legs of about 50 pixels each; a thickness of 10 x 150 / 300 = 5 would far exceed
  // this.
  EXPECT_LE(screen, 102);
  SetScoreResolution(300);
  Clear();
  DrawThickPolyline(3, points, 10);
  EXPECT_GT(InkIn(0, 0, kWidth, kHeight), 50 * 9 * 2);
  Clear();
  // A single point or an empty list has no segment, so nothing is drawn.
  DrawThickPolyline(1, points, 10);
  DrawThickPolyline(0, nullptr, 10);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

}  // namespace
}  // namespace orvandel::testing
