// The "Align" row's pictures: the four alignment icons drawn pixel by
// pixel in the text colour, the default drawn as its text, and nothing for
// a value outside the four.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/form_tree.h"
#include "forms/walk_context.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "score/partbox/score_param_box.h"
#include "tests/score/draw/score_drawing_support.h"

namespace orvandel::testing {
namespace {

// Drawings land on the surface that ScoreDrawingTest provides, and the tests read them back in two
// ways: Picture gives the exact shape inside one icon box, and InkIn counts the ink in an area,
// which also shows strokes that fall outside it.
class AlignIconTest : public ScoreDrawingTest {
 protected:
  static constexpr int kX = 20, kY = 30;
  // The icon's box as rows of '#' (ink) and '.' (paper).
  static std::vector<std::string> Picture(int x, int y) {
    std::vector<std::string> rows;
    for (int j = 0; j < kAlignIconHeight; ++j) {
      std::string row;
      // Anything other than pure white counts as ink, so a picture tells where something was drawn
      // but not in which colour.
      for (int i = 0; i < kAlignIconWidth; ++i) row += Pixel(x + i, y + j) != 0x00FFFFFF ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(AlignIconTest, EachAlignmentDrawsItsLines) {
  struct Case {
    int alignment;
    std::vector<std::string> picture;
  };
  // The inked rows are 12, 8, 10 and 6 pixels wide with a blank row between them. Alignment 2
  // centres them: the 8 pixel row starts at (12 - 8) / 2 = 2 and the 6 pixel row at 3. Alignment 4
  // widens every inked row to 12.
  const std::vector<Case> cases = {
      {1, {"############", "............", "########....", "............", "##########..", "............", "######......"}},
      {2, {"############", "............", "..########..", "............", ".##########.", "............", "...######..."}},
      {3, {"############", "............", "....########", "............", "..##########", "............", "......######"}},
      {4, {"############", "............", "############", "............", "############", "............", "############"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alignment " << c.alignment);
    Clear();
    DrawAlignIcon(kX, kY, c.alignment);
    EXPECT_EQ(Picture(kX, kY), c.picture);
    // Nothing outside the icon's box.
    EXPECT_EQ(InkIn(kX - 4, kY - 4, kAlignIconWidth + 8, 4), 0);
    EXPECT_EQ(InkIn(kX - 4, kY + kAlignIconHeight, kAlignIconWidth + 8, 4), 0);
    EXPECT_EQ(InkIn(kX - 4, kY, 4, kAlignIconHeight), 0);
    EXPECT_EQ(InkIn(kX + kAlignIconWidth, kY, 4, kAlignIconHeight), 0);
  }
  for (int none : {0, -1, 5, 7}) {
    SCOPED_TRACE(none);
    Clear();
    DrawAlignIcon(kX, kY, none);
    EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
    EXPECT_EQ(AlignIconLineLength(none, 0), 0);
  }
  // The line index runs from 0 to 3. An index on either side of that gives length 0 even when the
  // alignment itself is valid.
  EXPECT_EQ(AlignIconLineLength(1, 4), 0);
  EXPECT_EQ(AlignIconLineLength(2, -1), 0);
}

TEST_F(AlignIconTest, TheRowShowsTheDefaultAsTextAndTheOthersAsIcons) {
  CustomValueType field;
  field.draw = &DrawAlignValue;
  field.inner.head.minimum = 0;
  field.inner.head.maximum = 4;
  field.inner.head.bitPosition = 1;
  field.inner.head.widthCode = 15;
  uint8_t value[2] = {};
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = 40;
  walk.h = 16;
  Port().fontSizeIndex = -1;
  SetFontSize(1);
  // With the icon's seven rows in a box 16 high, the margin is (16 - 7) / 2 = 4, so the icon
  // starts at y = 34.
  const int top = kY + (16 - kAlignIconHeight) / 2;
  for (int v = 0; v <= 4; ++v) {
    SCOPED_TRACE(v);
    // A stale picture under the value is wiped first.
    Clear();
    FillBox(kX, kY, 40, 16);
    PutFieldValue(field.spec(), value, v);
    // The value must survive the trip through the field first, or the drawing below would be
    // judged against the wrong alignment.
    ASSERT_EQ(GetFieldValue(field.spec(), value), v);
    DrawAlignValue(field.spec(), kX, kY, value);
    if (v == 0) {
      // The text "def." alone, not an icon's lines.
      const int ink = InkIn(kX, kY, 40, 16);
      EXPECT_NE(Picture(kX + 1, top)[0], "############");
      Clear();
      DrawTextCells(4, kX, kY, "def.");
      EXPECT_GT(ink, 0);
      // The first drawing went over a filled box and this one over blank paper, so equal counts
      // mean that the fill was removed and the text alone remained.
      EXPECT_EQ(ink, InkIn(kX, kY, 40, 16));
    } else {
      Clear();
      FillBox(kX, kY, 40, 16);
      DrawAlignValue(field.spec(), kX, kY, value);
      // The icon stands one pixel in from the value's left edge. It is compared with a direct
      // DrawAlignIcon at that same spot.
      const std::vector<std::string> shown = Picture(kX + 1, top);
      Clear();
      DrawAlignIcon(kX + 1, top, v);
      EXPECT_EQ(shown, Picture(kX + 1, top));
      // Only the icon's ink is left in the value's box.
      int lines = 0;
      // For alignment 1 the sum is 12 + 8 + 10 + 6 = 36. Any part of the 40 by 16 fill left behind
      // would push the ink count above it.
      for (int l = 0; l < 4; ++l) lines += AlignIconLineLength(v, l);
      Clear();
      FillBox(kX, kY, 40, 16);
      DrawAlignValue(field.spec(), kX, kY, value);
      EXPECT_EQ(InkIn(kX, kY, 40, 16), lines);
    }
  }
  walk.w = savedW;
  walk.h = savedH;
}

}  // namespace
}  // namespace orvandel::testing
