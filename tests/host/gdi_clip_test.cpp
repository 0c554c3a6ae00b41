/*
 * Exercises clip regions through the GDI calls: how they combine, how a DC keeps and maps them,
 * and which pixels filling and scrolling may change. Regions are merged with CombineRgn and then
 * compared directly or selected into the DC of a DibCanvas, whose pixels and clip box show the
 * effect. A result region must exist before a call can write into it, hence the empty rectangles
 * made first. Selected regions are in device coordinates, while GetClipBox answers in logical
 * ones.
 */
#include <gtest/gtest.h>

#include "host/gdi.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

using gditest::DibCanvas;

TEST(GdiClip, FillsOnlyTheCombinedClipRegion) {
  DibCanvas c(20, 20);
  c.Fill(0);
  HRGN a = CreateRectRgn(0, 0, 12, 12), b = CreateRectRgn(8, 8, 20, 20), x = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(x, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(c.dc, x), COMPLEXREGION);
  RECT all{0, 0, 20, 20};
  FillRect(c.dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  for (int yy = 0; yy < 20; ++yy)
    for (int xx = 0; xx < 20; ++xx) {
      bool inA = xx < 12 && yy < 12, inB = xx >= 8 && yy >= 8;
      ASSERT_EQ(c.At(xx, yy), (inA != inB) ? 0xFFFFFFu : 0u) << xx << "," << yy;
    }
  // The DC keeps its own copy: changing the region afterwards changes nothing.
  SetRectRgn(x, 0, 0, 1, 1);
  EXPECT_TRUE(PtVisible(c.dc, 1, 10));
  EXPECT_FALSE(PtVisible(c.dc, 10, 10));
  // The XOR cuts out the overlap, 8 to 12 both ways. This rectangle lies wholly inside it, while
  // the next one reaches column 12, which only b covers.
  RECT inside{9, 9, 11, 11};
  EXPECT_FALSE(RectVisible(c.dc, &inside));
  RECT touching{9, 9, 13, 11};
  EXPECT_TRUE(RectVisible(c.dc, &touching));
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(x);
}

TEST(GdiClip, IntersectExcludeAndExtSelectWorkInLogicalAndDeviceCoordinates) {
  DibCanvas c(20, 20);
  SetViewportOrgEx(c.dc, 5, 5, nullptr);
  EXPECT_EQ(IntersectClipRect(c.dc, 0, 0, 10, 10), SIMPLEREGION);  // device 5..15
  RECT box;
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
  // The strip taken out spans the full width, so what remains is still one rectangle.
  EXPECT_EQ(ExcludeClipRect(c.dc, 0, 0, 10, 2), SIMPLEREGION);
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box, (RECT{0, 2, 10, 10}));
  HRGN r = CreateRectRgn(0, 0, 8, 20);  // device coordinates
  // With the origin at 5, device 0..8 is logical -5..3, so the right edge drops from 10 to 3 and
  // the other edges hold.
  EXPECT_EQ(ExtSelectClipRgn(c.dc, r, RGN_AND), SIMPLEREGION);
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box, (RECT{0, 2, 3, 10}));
  EXPECT_EQ(ExtSelectClipRgn(c.dc, r, RGN_DIFF), NULLREGION);
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  // 1 says that a clip is set, even an empty one; the 0 further down says that there is none.
  EXPECT_EQ(GetClipRgn(c.dc, copy), 1);
  RECT rb;
  EXPECT_EQ(GetRgnBox(copy, &rb), NULLREGION);
  EXPECT_EQ(SelectClipRgn(c.dc, 0), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(c.dc, copy), 0);
  // SaveDC keeps the clip; RestoreDC brings it back.
  IntersectClipRect(c.dc, 0, 0, 1, 1);
  int level = SaveDC(c.dc);
  SelectClipRgn(c.dc, 0);
  EXPECT_TRUE(RestoreDC(c.dc, level));
  GetClipBox(c.dc, &box);
  EXPECT_EQ(box, (RECT{0, 0, 1, 1}));
  EXPECT_FALSE(RestoreDC(c.dc, 5));
  DeleteObject(r);
  DeleteObject(copy);
}

TEST(GdiClip, RegionEqualityAndQueries) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(0, 0, 10, 5), c = CreateRectRgn(0, 5, 10, 10);
  HRGN u = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(u, b, c, RGN_OR);
  // Equality goes by the area covered: two stacked halves equal the whole.
  EXPECT_TRUE(EqualRgn(a, u));
  EXPECT_EQ(CombineRgn(u, a, c, RGN_DIFF), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(u, b));
  EXPECT_FALSE(EqualRgn(a, b));
  EXPECT_EQ(OffsetRgn(u, 3, 4), SIMPLEREGION);
  RECT box;
  GetRgnBox(u, &box);
  EXPECT_EQ(box, (RECT{3, 4, 13, 9}));
  EXPECT_TRUE(PtInRegion(u, 3, 4));
  EXPECT_FALSE(PtInRegion(u, 13, 4));
  // RGN_AND needs both sources, while RGN_COPY reads just the first.
  EXPECT_EQ(CombineRgn(u, a, 0, RGN_AND), ERROR);
  EXPECT_EQ(CombineRgn(u, a, 0, RGN_COPY), SIMPLEREGION);
  HRGN e = CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_TRUE(PtInRegion(e, 5, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  for (HRGN h : {a, b, c, u, e}) DeleteObject(h);
}

TEST(GdiClip, ScrollDcMovesPixelsAndAnswersTheUncoveredRegion) {
  DibCanvas c(20, 20);
  // Each pixel holds a value of its own, so after the scroll it tells where it came from.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) c.At(x, y) = uint32_t(y * 100 + x);
  RECT rc{0, 0, 20, 20};
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  RECT updateBox;
  ASSERT_TRUE(ScrollDC(c.dc, 3, 2, &rc, &rc, update, &updateBox));
  for (int y = 2; y < 20; ++y)
    for (int x = 3; x < 20; ++x) ASSERT_EQ(c.At(x, y), uint32_t((y - 2) * 100 + x - 3)) << x << "," << y;
  // Moving by (3, 2) uncovers an L: the top two rows, and the left three columns below them. Its
  // bounding box is the whole rectangle.
  HRGN want = CreateRectRgn(0, 0, 20, 2), left = CreateRectRgn(0, 2, 3, 20);
  CombineRgn(want, want, left, RGN_OR);
  EXPECT_TRUE(EqualRgn(update, want));
  EXPECT_EQ(updateBox, rc);
  // Scrolling part of the DC up by 5 within a clip: the bottom strip is uncovered,
  // and nothing outside the clip changes.
  uint32_t outside = c.At(0, 0);
  RECT part{5, 5, 15, 15};
  ScrollDC(c.dc, 0, -5, &part, &part, update, &updateBox);
  EXPECT_EQ(updateBox, (RECT{5, 10, 15, 15}));
  EXPECT_EQ(c.At(0, 0), outside);
  // A part of the source hidden by the clip region becomes update area too.
  DibCanvas d(10, 10);
  HRGN clip = CreateRectRgn(0, 0, 10, 10), hole = CreateRectRgn(0, 0, 2, 10);
  CombineRgn(clip, clip, hole, RGN_DIFF);
  SelectClipRgn(d.dc, clip);
  RECT all{0, 0, 10, 10};
  // Column 2 would be filled from column 1, which the clip hides, so it needs repainting. Columns
  // 0 and 1 are outside the clip and are not reported.
  ScrollDC(d.dc, 1, 0, &all, &all, update, &updateBox);
  HRGN expected = CreateRectRgn(2, 0, 3, 10);
  EXPECT_TRUE(EqualRgn(update, expected));
  for (HRGN h : {update, want, left, clip, hole, expected}) DeleteObject(h);
}

}  // namespace
}  // namespace host
