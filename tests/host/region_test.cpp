/*
 * Checks Region as a set of points. The union, intersection, difference and exclusive-or of two
 * overlapping squares are compared with the same operation on plain membership, point by point,
 * and by area. The other tests build and cut regions and look at equality, bounds, emptiness and
 * offset.
 */
#include <gtest/gtest.h>

#include "host/gdi/region.h"

namespace host {
namespace {

// Overlap is not removed here, so a result whose rectangles share points gives too large an area.
long Area(const Region& r) {
  long a = 0;
  for (const RECT& x : r.Rects()) a += long(x.right - x.left) * (x.bottom - x.top);
  return a;
}

TEST(Region, SetOperationsMatchPointMembership) {
  Region a(RECT{0, 0, 10, 10});
  Region b(RECT{5, 5, 15, 15});
  struct Case {
    const char* name;
    void (Region::*op)(const Region&);
    bool (*member)(bool, bool);
    // Two squares of 100 points share 25, so the union has 100 + 100 - 25 = 175.
    long area;
  } cases[] = {
      {"union", &Region::Union, [](bool x, bool y) { return x || y; }, 175},
      {"intersect", &Region::Intersect, [](bool x, bool y) { return x && y; }, 25},
      {"subtract", &Region::Subtract, [](bool x, bool y) { return x && !y; }, 75},
      {"xor", &Region::Xor, [](bool x, bool y) { return x != y; }, 150},
  };
  for (const Case& c : cases) {
    Region r = a;
    (r.*c.op)(b);
    EXPECT_EQ(Area(r), c.area) << c.name;
    for (int y = -1; y < 16; ++y)
      for (int x = -1; x < 16; ++x)
        ASSERT_EQ(r.Contains(x, y), c.member(a.Contains(x, y), b.Contains(x, y))) << c.name << " " << x << "," << y;
  }
}

TEST(Region, EqualPointSetsCompareEqualHoweverBuilt) {
  Region whole(RECT{0, 0, 20, 10});
  Region pieces(RECT{0, 0, 10, 10});
  pieces.Union(Region(RECT{10, 0, 20, 5}));
  pieces.Union(Region(RECT{10, 5, 20, 10}));
  EXPECT_TRUE(pieces == whole);
  Region holed = whole;
  // Cutting out one inner point changes the set but leaves the bounding box alone.
  holed.Subtract(RECT{5, 2, 6, 3});
  EXPECT_FALSE(holed == whole);
  EXPECT_EQ(holed.Box().right, 20);
  holed.Union(RECT{5, 2, 6, 3});
  EXPECT_TRUE(holed == whole);
}

TEST(Region, EmptyResultsAndOffset) {
  Region a(RECT{0, 0, 4, 4});
  a.Subtract(RECT{-1, -1, 5, 5});
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(IsRectEmptyValue(a.Box()));
  Region b(RECT{0, 0, 4, 4});
  b.Offset(10, 20);
  EXPECT_TRUE(b.Contains(13, 23));
  EXPECT_FALSE(b.Contains(3, 3));
  EXPECT_TRUE(Region(RECT{5, 5, 5, 9}).IsEmpty());
}

}  // namespace
}  // namespace host
