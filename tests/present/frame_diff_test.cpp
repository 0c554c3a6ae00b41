// Changed rectangles between two frames.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/present/frame_diff.h"

namespace host::present {
namespace {

// The expected rectangles are compared in order, and their right and bottom edges are exclusive.
struct DiffCase {
  const char* name;
  std::vector<POINT> changed;  // pixels that differ in a 200 x 50 frame
  std::vector<RECT> expected;  // with 64 x 16 tiles
};

// Pixel (70, 20) lies in tile column 70 / 64 = 1 and row 20 / 16 = 1, which gives {64, 16, 128,
// 32}. Pixel (199, 49) lies in column 3, row 3; that tile would reach to 256 and 64 but ends at
// the frame's 200 and 50.
TEST(FrameDiffTest, ChangedPixelsMakeTileRectangles) {
  const DiffCase cases[] = {
      {"nothing", {}, {}},
      {"one pixel", {{70, 20}}, {{64, 16, 128, 32}}},
      {"two tiles apart in one row", {{1, 1}, {130, 2}}, {{0, 0, 64, 16}, {128, 0, 192, 16}}},
      {"neighbouring tiles join", {{63, 5}, {64, 5}}, {{0, 0, 128, 16}}},
      {"same span in two rows joins", {{10, 15}, {10, 16}}, {{0, 0, 64, 32}}},
      {"different spans stay apart", {{10, 0}, {10, 16}, {70, 16}}, {{0, 0, 64, 16}, {0, 16, 128, 32}}},
      {"edge tiles are cut to the frame", {{199, 49}}, {{192, 48, 200, 50}}},
  };
  for (const DiffCase& c : cases) {
    Surface before(200, 50, 0x00112233);
    Surface after = before;
    for (POINT p : c.changed) after.At(p.x, p.y) = 0x00FF0000;
    EXPECT_EQ(ChangedRects(before, after), c.expected) << c.name;
  }
}

// The result follows the new frame: its full area when the sizes differ, even from an empty
// surface, and nothing when the new frame is itself empty.
TEST(FrameDiffTest, ADifferentSizeRedrawsEverything) {
  Surface before(100, 100), after(120, 80);
  EXPECT_EQ(ChangedRects(before, after), (std::vector<RECT>{{0, 0, 120, 80}}));
  EXPECT_EQ(ChangedRects(Surface(), after), (std::vector<RECT>{{0, 0, 120, 80}}));
  EXPECT_TRUE(ChangedRects(before, Surface()).empty());
}

// Random changes: every changed pixel is covered, rectangles do not
// overlap, and every tile a rectangle covers has a change in it.
TEST(FrameDiffTest, RectanglesCoverExactlyTheDirtyTiles) {
  // The fixed seed makes each run draw the same points, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Surface before(300, 130, 0);
    Surface after = before;
    std::vector<POINT> changed;
    // Between 0 and 11 points. In a round with none, any returned rectangle fails as a clean tile.
    int n = static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) {
      POINT p{static_cast<LONG>(random() % 300), static_cast<LONG>(random() % 130)};
      after.At(p.x, p.y) = 1;
      changed.push_back(p);
    }
    std::vector<RECT> rects = ChangedRects(before, after, 32, 8);
    Surface cover(300, 130, 0);
    for (const RECT& r : rects) {
      // An empty or inverted rectangle would skip the loops below and pass unnoticed.
      ASSERT_LT(r.left, r.right);
      ASSERT_LT(r.top, r.bottom);
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) {
          ASSERT_EQ(cover.At(x, y), 0u) << "overlap at " << x << "," << y;
          cover.At(x, y) = 1;
        }
      // Steps from the rectangle's own corner, which follows the tile grid as long as rectangles
      // start on tile edges. Tiles cut by the frame need no special case, since no changed point
      // lies beyond it.
      for (LONG ty = r.top; ty < r.bottom; ty += 8)
        for (LONG tx = r.left; tx < r.right; tx += 32) {
          bool dirty = false;
          for (POINT p : changed) dirty |= p.x >= tx && p.x < tx + 32 && p.y >= ty && p.y < ty + 8;
          EXPECT_TRUE(dirty) << "clean tile " << tx << "," << ty << " in round " << round;
        }
    }
    for (POINT p : changed) EXPECT_EQ(cover.At(p.x, p.y), 1u) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace host::present
