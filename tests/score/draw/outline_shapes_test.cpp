// Outline flattening in fixed point, and the bracket and brace shapes at
// three sizes with fine and coarse curves.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "score/draw/outline_shapes.h"
#include "tests/score/draw/score_drawing_support.h"

namespace orvandel::testing {
namespace {

using OutlineShapeTest = ScoreDrawingTest;

std::vector<host::POINT> OutlineFlatten(std::vector<PathCommand> path, int budget) {
  path.push_back({kPathEnd, 0, 0});
  std::array<host::POINT, kOutlineMaxVertices> out{};
  int n = FlattenOutlinePath(path, budget, out);
  return {out.begin(), out.begin() + n};
}

TEST_F(OutlineShapeTest, StraightPathsKeepTheirPoints) {
  std::vector<host::POINT> p = OutlineFlatten({{kPathOn, 0, 0}, {kPathOn, 10, 0}, {kPathOn, 10, 10}}, 64);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].x, 10);
  EXPECT_EQ(p[2].y, 10);
  EXPECT_TRUE(OutlineFlatten({}, 64).empty());
}

TEST_F(OutlineShapeTest, CurvesSplitUntilFlatOrTheBudgetIsSpent) {
  // A deep curve: many pieces with a large budget, at most budget pieces.
  std::vector<PathCommand> curve = {{kPathOn, 0, 0}, {kPathOff, 50, 100}, {kPathOn, 100, 0}};
  std::vector<host::POINT> fine = OutlineFlatten(curve, 64);
  std::vector<host::POINT> coarse = OutlineFlatten(curve, 8);
  EXPECT_GT(fine.size(), coarse.size());
  EXPECT_EQ(coarse.size(), 1u + 8u);
  EXPECT_EQ(OutlineFlatten(curve, 1).size(), 2u);
  for (const auto* v : {&fine, &coarse}) {
    EXPECT_EQ(v->back().x, 100);
    EXPECT_EQ(v->back().y, 0);
    for (const host::POINT& p : *v) {
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, 50);  // a quadratic reaches half way to its control
    }
  }
  // The middle of the curve is its middle point (50, 50).
  bool middle = false;
  for (const host::POINT& p : fine) middle |= p.x == 50 && p.y == 50;
  EXPECT_TRUE(middle);
  // A control point on the chord is flat at once.
  EXPECT_EQ(OutlineFlatten({{kPathOn, 0, 0}, {kPathOff, 1, 0}, {kPathOn, 100, 0}}, 64).size(), 2u);
  // A curve back to its start point ends without a vertex.
  EXPECT_EQ(OutlineFlatten({{kPathOn, 5, 5}, {kPathOff, 40, 40}, {kPathOn, 5, 5}}, 64).size(), 1u);
}

TEST_F(OutlineShapeTest, TwoControlPointsImplyAnOnCurvePointBetweenThem) {
  std::vector<host::POINT> p =
      OutlineFlatten({{kPathOn, 0, 0}, {kPathOff, 0, 40}, {kPathOff, 40, 40}, {kPathOn, 40, 0}}, 1);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].x, 20);  // the implied point (20, 40)
  EXPECT_EQ(p[1].y, 40);
  // A path that starts with two control points starts at their midpoint.
  std::vector<host::POINT> q = OutlineFlatten({{kPathOff, 0, 0}, {kPathOff, 20, 0}, {kPathOn, 20, 20}}, 1);
  ASSERT_GE(q.size(), 2u);
  EXPECT_EQ(q[0].x, 10);
  EXPECT_EQ(q[0].y, 0);
}

TEST_F(OutlineShapeTest, FlatteningKeepsAtMost128Vertices) {
  std::vector<PathCommand> zigzag;
  for (int i = 0; i < 200; ++i) zigzag.push_back({kPathOn, static_cast<int16_t>(i), static_cast<int16_t>(i % 2)});
  EXPECT_EQ(OutlineFlatten(zigzag, 64).size(), 128u);
}

TEST_F(OutlineShapeTest, CurveBudgetsFollowTheCoarseOptionOnScreenOnly) {
  EXPECT_EQ(BracketCurveBudget(), 64);
  EXPECT_EQ(BraceCurveBudget(), 16);
  Preferences().SetCoarseScoreCurves(true);
  EXPECT_EQ(BracketCurveBudget(), 8);
  EXPECT_EQ(BraceCurveBudget(), 2);
  ScoreScale().printing = true;
  EXPECT_EQ(BracketCurveBudget(), 64);
  EXPECT_EQ(BraceCurveBudget(), 16);
}

// The pixels of a shape drawn into a clean window.
template <class F>
std::vector<bool> OutlinePixels(F draw) {
  host::RECT all{0, 0, ScoreDrawingTest::kWidth, ScoreDrawingTest::kHeight};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  draw();
  std::vector<bool> out;
  for (int y = 0; y < ScoreDrawingTest::kHeight; ++y)
    for (int x = 0; x < 200; ++x) out.push_back((host::GetPixel(Port().dc, x, y) & 0x00FFFFFF) != 0x00FFFFFF);
  return out;
}

int OutlineInkCount(const std::vector<bool>& v) { return static_cast<int>(std::count(v.begin(), v.end(), true)); }

TEST_F(OutlineShapeTest, BracketsAtThreeSizesFineAndCoarse) {
  struct Size {
    int w, c, h;
  };
  for (Size s : {Size{3, 6, 60}, Size{6, 12, 120}, Size{10, 20, 200}}) {
    SCOPED_TRACE(s.w);
    const int x = 40, y = 60;
    std::vector<bool> fine = OutlinePixels([&] { DrawBracket(x, y, s.w, s.c, s.h); });
    // The bar is solid.
    EXPECT_EQ(InkIn(x, y, s.w, s.h), s.w * s.h);
    // Both hooks reach out to the right by about the hook size, the top one
    // above the bar, the bottom one below it.
    EXPECT_GT(InkIn(x + s.w, y - s.c, s.c + 2, s.c), 0);
    EXPECT_GT(InkIn(x + s.w, y + s.h, s.c + 2, s.c + 1), 0);
    EXPECT_EQ(InkIn(x + s.c + 3, 0, kWidth - x - s.c - 3, kHeight), 0);
    EXPECT_EQ(InkIn(0, 0, x, kHeight), 0);
    // The two hooks mirror each other about the bar's middle.
    int top = InkIn(x, y - s.c - 2, s.c + 3, s.c + 2);
    int bottom = InkIn(x, y + s.h, s.c + 3, s.c + 3);
    EXPECT_NEAR(top, bottom, s.c / 2 + 2);
    Preferences().SetCoarseScoreCurves(true);
    std::vector<bool> coarse = OutlinePixels([&] { DrawBracket(x, y, s.w, s.c, s.h); });
    Preferences().SetCoarseScoreCurves(false);
    EXPECT_NEAR(OutlineInkCount(coarse), OutlineInkCount(fine), s.c * 2 + 4);
  }
}

TEST_F(OutlineShapeTest, BracketHooksAreLeftOutAtTheClipEdges) {
  const int x = 40, y = 60, w = 6, c = 12, h = 120;
  SetWalkClip(0, y, kWidth, y + h);  // the top hook lies above, the bottom one reaches the bottom
  OutlinePixels([&] { DrawBracket(x, y, w, c, h); });
  EXPECT_EQ(InkIn(x + w, y - c, c + 2, c), 0);
  EXPECT_EQ(InkIn(x + w, y + h, c + 2, c + 1), 0);
  EXPECT_EQ(InkIn(x, y, w, h), w * h);
  SetWalkClip(x + c + 1, 0, kWidth, kHeight);  // wholly left of the clip
  EXPECT_EQ(OutlineInkCount(OutlinePixels([&] { DrawBracket(x, y, w, c, h); })), 0);
}

TEST_F(OutlineShapeTest, BracesAtThreeSizesFineAndCoarse) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{6, 60}, Size{12, 150}, Size{20, 300}}) {
    SCOPED_TRACE(s.w);
    const int x = 40, y = 30;
    std::vector<bool> fine = OutlinePixels([&] { DrawBrace(x, y, s.w, s.h); });
    // The point at the middle reaches the left edge; the ends curl to the
    // right at the top and the bottom; nothing outside the box.
    EXPECT_GT(InkIn(x, y + s.h / 2 - 1, 2, 3), 0);
    EXPECT_GT(InkIn(x + s.w / 2, y, s.w / 2 + 1, 3), 0);
    EXPECT_GT(InkIn(x + s.w / 2, y + s.h - 3, s.w / 2 + 1, 4), 0);
    EXPECT_EQ(InkIn(0, 0, x, kHeight), 0);
    EXPECT_EQ(InkIn(x + s.w + 1, 0, kWidth - x - s.w - 1, kHeight), 0);
    EXPECT_EQ(InkIn(0, y + s.h + 2, kWidth, kHeight - y - s.h - 2), 0);
    // The right side of the middle stays open (the brace opens to the right).
    EXPECT_EQ(InkIn(x + s.w - 1, y + s.h / 2 - 1, 2, 3), 0);
    // Halves mirror each other.
    EXPECT_NEAR(InkIn(x, y, s.w + 1, s.h / 2), InkIn(x, y + s.h - s.h / 2, s.w + 1, s.h / 2 + 1), s.w + 4);
    Preferences().SetCoarseScoreCurves(true);
    std::vector<bool> coarse = OutlinePixels([&] { DrawBrace(x, y, s.w, s.h); });
    Preferences().SetCoarseScoreCurves(false);
    EXPECT_GT(OutlineInkCount(coarse), 0);
    EXPECT_NE(coarse, fine);
  }
}

TEST_F(OutlineShapeTest, NarrowBracesAreOutlinesOfTheirOuterEdge) {
  const int x = 40, y = 30, w = 4, h = 80;
  std::vector<bool> drawn = OutlinePixels([&] { DrawBrace(x, y, w, h); });
  int ink = OutlineInkCount(drawn);
  EXPECT_GT(ink, h / 2);
  EXPECT_LT(ink, h * 2);  // a one-pixel line, not a filled shape
  EXPECT_EQ(InkIn(x + w + 1, 0, kWidth - x - w - 1, kHeight), 0);
  SetWalkClip(0, y + h + 1, kWidth, kHeight);
  EXPECT_EQ(OutlineInkCount(OutlinePixels([&] { DrawBrace(x, y, w, h); })), 0);
}

}  // namespace
}  // namespace orvandel::testing
