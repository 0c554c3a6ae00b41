// The rubber band's points and drawing, and the hand scroll's choices of
// image, cursor and scale, and its drag image.
#include "forms/rubber_band.h"

#include <gtest/gtest.h>

#include "forms/hand_scroll.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

// RubberBand() hands out one shared state by reference, so it is set back before each test;
// otherwise points from an earlier test would carry over.
class RubberBandTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    RubberBand() = RubberBandState{};
    Clear();
  }
};

TEST_F(RubberBandTest, TheBandSpansFromTheStartAndMovesWithTheContent) {
  RubberBand().start = BandPoint{50, 60};
  // The pointer is left of the start and below it, so the corners are sorted per axis: left is 20
  // from the pointer, top is 60 from the start.
  SpanRubberBand(20, 90);
  EXPECT_EQ(RubberBand().current.topLeft.x, 20);
  EXPECT_EQ(RubberBand().current.topLeft.y, 60);
  EXPECT_EQ(RubberBand().current.bottomRight.x, 50);
  EXPECT_EQ(RubberBand().current.bottomRight.y, 90);
  RubberBand().previous = RubberBand().current;
  RubberBand().scratch = RubberBand().current;
  // The content scrolled 16 down and 3 left: every point moves with it.
  MoveRubberBandPoints(-3, 16);
  // The scroll distance is subtracted: 50 - (-3) = 53 and 60 - 16 = 44. The lower edge goes from
  // 90 to 74.
  const RubberBandState& b = RubberBand();
  EXPECT_EQ(b.start.x, 53);
  EXPECT_EQ(b.start.y, 44);
  for (const BandRect* r : {&b.current, &b.previous, &b.scratch}) {
    EXPECT_EQ(r->topLeft.x, 23);
    EXPECT_EQ(r->topLeft.y, 44);
    EXPECT_EQ(r->bottomRight.x, 53);
    EXPECT_EQ(r->bottomRight.y, 74);
  }
}

// The second drawing must hit the same pixels as the first, so the state may not change between
// the two calls.
TEST_F(RubberBandTest, DrawingTheBandTwiceRemovesIt) {
  RubberBand().start = BandPoint{30, 30};
  SpanRubberBand(90, 70);
  const std::string before = Snapshot(0, 0, kWidth, kHeight);
  DrawRubberBand();
  EXPECT_NE(Snapshot(0, 0, kWidth, kHeight), before);
  // The band runs from 30 to 90 and from 30 to 70. One pixel in from each edge leaves 58 by 38.
  EXPECT_EQ(CountColour(31, 31, 58, 38, 0x00FFFFFFu), 58 * 38) << "the inside is left alone";
  DrawRubberBand();
  EXPECT_EQ(Snapshot(0, 0, kWidth, kHeight), before);
}

// The result is true when the rectangle fits whole and false when it was cut; the cut rectangle is
// still written to out.
TEST_F(RubberBandTest, ClipBoxToRectLimitsTheRectangle) {
  const BandRect rect{{10, 10}, {50, 40}};
  BandRect out;
  EXPECT_TRUE(ClipBoxToRect(0, 0, 100, 100, rect, &out));
  EXPECT_EQ(out.topLeft.x, 10);
  EXPECT_EQ(out.bottomRight.y, 40);
  EXPECT_FALSE(ClipBoxToRect(20, 0, 100, 30, rect, &out));
  EXPECT_EQ(out.topLeft.x, 20);
  EXPECT_EQ(out.topLeft.y, 10);
  EXPECT_EQ(out.bottomRight.x, 50);
  // The box starts at 0 and is 30 high, so its last row is 29 and the bottom edge comes up from
  // 40.
  EXPECT_EQ(out.bottomRight.y, 29);
}

TEST_F(RubberBandTest, HandScrollCursorsShowTheDirection) {
  struct Case {
    int dx, dy;
    bool h, v;
    uint32_t cursor;
  };
  // Without movement the cursor shows which axes can scroll. With movement the numbers run
  // clockwise from up, 303, to up and left, 310.
  const Case cases[] = {
      {0, 0, true, false, 300}, {0, 0, false, true, 301}, {0, 0, true, true, 302},
      {0, -5, true, true, 303}, {5, -5, true, true, 304}, {5, 0, true, true, 305},
      {5, 5, true, true, 306},  {0, 5, true, true, 307},  {-5, 5, true, true, 308},
      {-5, 0, true, true, 309}, {-5, -5, true, true, 310},
      {9, 5, true, true, 306},  // less than twice: diagonal
      {10, 5, true, true, 305}, // exactly twice: the larger axis alone
      {-3, -6, true, true, 303},
  };
  for (const Case& c : cases) EXPECT_EQ(HandCursorFor(c.dx, c.dy, c.h, c.v), c.cursor) << c.dx << "," << c.dy;
  EXPECT_EQ(HandImageFor(true, true), 2);
  EXPECT_EQ(HandImageFor(true, false), 0);
  EXPECT_EQ(HandImageFor(false, true), 1);
  // -1 means that neither axis can scroll, so there is no image to choose.
  EXPECT_EQ(HandImageFor(false, false), -1);
}

// The scale is total * 256 / space, where space is size - thumb - margin and 256 means one to one.
// In the first case 200 - 34 - 16 = 150, which gives 1706. With 47 the space is 1, the smallest
// that still scales.
TEST_F(RubberBandTest, TheDirectScaleNeedsPositiveSpace) {
  struct Case {
    int32_t total;
    int size, thumb, margin;
    int scale;
  };
  const Case cases[] = {
      {1000, 200, 34, 16, 1000 * 256 / 150},
      {100, 200, 34, 16, 256},   // the space exceeds the total
      {1000, 40, 30, 16, 256},   // no space: no scaling, no division by zero
      {1000, 46, 30, 16, 256},   // space exactly 0
      {1000, 47, 30, 16, 256000},
  };
  for (const Case& c : cases) EXPECT_EQ(HandScrollScale(c.total, c.size, c.thumb, c.margin), c.scale) << c.size;
}

TEST_F(RubberBandTest, TheDragImageDrawnTwiceRestoresTheScreen) {
  // The filled box lies under part of the image, so restoring is checked over drawn content as
  // well as over the background.
  FillBox(40, 40, 10, 30);
  // The image covers 36 to 63 on both axes. The snapshot covers 30 to 69, so stray pixels up to
  // six outside the image would show too.
  const std::string before = Snapshot(30, 30, 40, 40);
  for (int which = 0; which < 3; ++which) {
    DrawDragImage(&HandScrollImage(which), 36, 36);
    EXPECT_EQ(HandScrollImage(which).width, 28);
    EXPECT_EQ(HandScrollImage(which).height, 28);
    EXPECT_NE(Snapshot(30, 30, 40, 40), before) << which;
    DrawDragImage(&HandScrollImage(which), 36, 36);
    EXPECT_EQ(Snapshot(30, 30, 40, 40), before) << which;
  }
}

}  // namespace
}  // namespace orvandel::testing
