// The parameter box widget: one row walk lays out names and values for
// drawing and hit tests, a width of 0 is computed once, override rows show
// stars, a folded title shows no rows, and the box answers the y below it.
#include "editors/common/parameter_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "forms/walk_context.h"
#include "platform/drawing_port.h"

namespace orvandel::testing {
namespace {

struct SeenItem {
  SpecItem* item;
  int x, y, w, h, tag;
  DataPtr data;
};
std::vector<SeenItem>& Seen() {
  static std::vector<SeenItem> seen;
  return seen;
}
int RecordItem(SpecItem* item, int x, int y, DataPtr data) {
  Seen().push_back({item, x, y, Walk().w, Walk().h, Walk().tag, data});
  return 0;
}

class ParameterBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWalkContextForTesting();
    Seen().clear();
    WalkEndItemCallback() = RecordItem;
    Walk().clipLeft = 0;
    Walk().clipRight = 1000;
    Walk().clipBottom = 1000;
  }
  void TearDown() override {
    ResetWalkContextForTesting();
    Seen().clear();
  }
  SpecItem fieldA{0x01}, fieldB{0x02}, overrideItem{0x03};
  uint8_t data[64] = {};
  uint8_t second[64] = {};
};

TEST_F(ParameterBoxTest, ValuesStandRightAlignedWithTheirData) {
  ParameterBoxRow rows[] = {
      {&fieldA, 4, Text("Vel"), 40, 0},
      {&fieldB, 8, Text("Delay"), -3, kRowSecondData},
      {&fieldA, 12, Text("Name"), 0, 0},
  };
  ParameterBoxSpec box;
  box.rows = rows;
  box.data = data;
  box.second = second;
  Walk().drawing = 1;
  Walk().w = 100;
  Walk().h = 16;
  EXPECT_EQ(WalkParameterBoxRows(box, 10, 20, 255), 3 * 16);
  ASSERT_EQ(Seen().size(), 3u);
  const int cw = Port().charWidth;
  EXPECT_EQ(Seen()[0].x, 10 + 99 - 40);
  EXPECT_EQ(Seen()[0].y, 20);
  EXPECT_EQ(Seen()[0].w, 40);
  EXPECT_EQ(Seen()[0].data, data + 4);
  EXPECT_EQ(Seen()[0].tag, 0);
  EXPECT_EQ(Seen()[1].w, std::min(3 * std::max(cw, 1), 98));
  EXPECT_EQ(Seen()[1].data, second + 8);
  EXPECT_EQ(Seen()[1].y, 36);
  EXPECT_EQ(Seen()[1].tag, 1);
  // The zero width was computed from the name once; it stays.
  const int16_t computed = rows[2].width;
  EXPECT_NE(computed, 0);
  rows[2].name = Text("A much longer name now");
  Seen().clear();
  WalkParameterBoxRows(box, 10, 20, 255);
  EXPECT_EQ(rows[2].width, computed);
  // The walk put the box back.
  EXPECT_EQ(Walk().w, 100);
  EXPECT_EQ(Walk().h, 16);
}

TEST_F(ParameterBoxTest, OverrideRowsAndHitTests) {
  ParameterBoxRow rows[] = {
      {&fieldA, 0, Text("A"), 30, 0},
      {&fieldB, 2, Text("B"), 30, 0},
  };
  SpecItem* overrides[] = {nullptr, &overrideItem};
  ParameterBoxSpec box;
  box.rows = rows;
  box.data = data;
  box.overrideMask = 0x3;
  Walk().drawing = 1;
  Walk().w = 80;
  Walk().h = 16;
  // Without an override list the rows show stars: no value is drawn.
  WalkParameterBoxRows(box, 0, 0, 255);
  EXPECT_TRUE(Seen().empty());
  // With one, row 1 draws its override item; row 0's is empty: stars.
  box.overrides = overrides;
  WalkParameterBoxRows(box, 0, 0, 255);
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0].item, &overrideItem);
  // A hit-test walk offers each name area with its row's tag, then the values.
  Seen().clear();
  box.overrideMask = 0;
  Walk().drawing = 0;
  Walk().mode = WALK_HIT;
  WalkParameterBoxRows(box, 0, 0, 255);
  ASSERT_EQ(Seen().size(), 4u);
  EXPECT_EQ(Seen()[0].w, 80 - 30);
  EXPECT_EQ(Seen()[0].tag, 0);
  EXPECT_EQ(Seen()[1].tag, 1);
  EXPECT_EQ(Seen()[1].y, 16);
  EXPECT_EQ(Seen()[2].item, &fieldA);
  EXPECT_EQ(Seen()[3].item, &fieldB);
}

TEST_F(ParameterBoxTest, AFoldedTitleShowsNoRows) {
  ParameterBoxRow rows[] = {{&fieldA, 0, Text("A"), 30, 0}, {&fieldB, 2, Text("B"), 30, 0}};
  SpecItem title{0x00};
  uint8_t titleData[1] = {9};  // no row highlighted, not folded
  ParameterBoxSpec box;
  box.rows = rows;
  box.data = data;
  box.titleData = titleData;
  box.titleHeight = 14;
  box.titleItem = &title;
  Walk().drawing = 1;
  Walk().w = 100;
  // Folded: the title and its fold switch only.
  titleData[0] = 0x80;
  EXPECT_EQ(DrawParameterBox(box, 0, 50), 50 + 14 + 14);
  for (const SeenItem& s : Seen()) EXPECT_TRUE(s.item != &fieldA && s.item != &fieldB);
  EXPECT_EQ(Walk().h, 14 + 14);
  // Open: the rows below the title.
  Seen().clear();
  titleData[0] = 9;
  Walk().w = 100;
  const int rowH = std::max<int>(Port().lineHeight, kParameterBoxRowHeight);
  EXPECT_EQ(DrawParameterBox(box, 0, 50), 50 + 14 + 2 * rowH + 14);
  int values = 0;
  for (const SeenItem& s : Seen()) values += s.item == &fieldA || s.item == &fieldB;
  EXPECT_EQ(values, 2);
  // Skipping values: the rows' names only.
  Seen().clear();
  box.skipValues = true;
  Walk().w = 100;
  DrawParameterBox(box, 0, 50);
  for (const SeenItem& s : Seen()) EXPECT_TRUE(s.item != &fieldA && s.item != &fieldB);
}

}  // namespace
}  // namespace orvandel::testing
