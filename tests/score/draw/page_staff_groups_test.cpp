// The page view's side of the stave group lines: StaveOffset between the
// staff records of a page line, and the bracket and connecting bar line
// the page layout's group flags ask for at the lowest stave they join.
#include <gtest/gtest.h>

#include <vector>

#include "platform/handle_memory.h"
#include "score/draw/staff_group_lines.h"
#include "score/layout/page_layout.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include "tests/score/draw/display_list_drawing_support.h"

namespace orvandel::testing {
namespace {

class PageStaffGroupsTest : public DisplayListDrawingTest {
 protected:
  void SetUp() override {
    DisplayListDrawingTest::SetUp();
    SetScoreResolution(256);  // 100 layout units = 25 pixels
    SetStaffSizeMetrics(10);
    layout_ = NewHandleClear(400);
    ASSERT_NE(layout_, 0u);
  }
  void TearDown() override {
    ClearCurrentPageRecords();
    DisposeHandle(layout_);
    DisplayListDrawingTest::TearDown();
  }
  // A page with one line of staves (top lines at 1000, 1100, ... layout
  // units) of the given sequences and present flags, their flags set as
  // the layout sets them; the current record is `current`, its top at
  // y 200 with a staff space of 4 pixels.
  void UseLine(const std::vector<StaffJoinInput>& staves, int current) {
    const host::Addr32 base = HandleData(layout_);
    PageRecordRef page(base);
    page.Init();
    page.SetNumber(1);
    page.SetForwardLink(-1);
    LineRecordRef line(base + PageRecordRef::kSize);
    line.Init();
    line.SetForwardLink(-1);
    line.SetColumnTableOffset(static_cast<int16_t>(LineRecordRef::kSize + StaffRecordRef::kSize * staves.size()));
    std::vector<StaffJoinFlags> flags(staves.size());
    ComputeJoinFlags(staves, flags);
    StaffRecordRef r(line.FirstStaffRecord());
    host::Addr32 chosen = 0;
    for (size_t i = 0; i < staves.size(); ++i, r = r.Next()) {
      r.Init();
      r.SetY(static_cast<int32_t>(1000 + 100 * i));
      r.SetStaffNumber(static_cast<int16_t>(i + 1));
      r.SetPresent(staves[i].present ? 1 : 0);
      r.SetJoinFlags(flags[i].join);
      r.SetGroupFlags(flags[i].group);
      if (static_cast<int>(i) == current) chosen = r.Address();
    }
    SetCurrentPageRecords(layout_, page.Address(), line.Address(), chosen);
    ScoreDrawContext& c = ScoreDraw();
    c.pageView = true;
    c.styleCopy = 0;
    c.lineStart = 0;
    c.visibleStart = 0;
    SetStaff(200, 4, 5);
  }
  Handle layout_ = 0;
};

TEST_F(PageStaffGroupsTest, StaveOffsetIsTheDistanceBetweenStaffRecords) {
  UseLine({{1, true}, {2, true}, {3, true}, {4, true}}, 2);
  EXPECT_EQ(StaveOffset(-2), -50);
  EXPECT_EQ(StaveOffset(-1), -25);
  EXPECT_EQ(StaveOffset(1), 25);
  EXPECT_EQ(StaveOffset(2), 0);  // beyond the line's records
  EXPECT_EQ(StaveOffset(-3), 0);
  EXPECT_EQ(StaveOffset(0), 0);
  // Without a current record: nothing.
  ClearCurrentPageRecords();
  EXPECT_EQ(StaveOffset(-1), 0);
}

TEST_F(PageStaffGroupsTest, PartsPresentFromTheStartShareOneBracketAndBarLine) {
  UseLine({{1, true}, {2, true}, {3, true}, {4, true}}, 3);
  const int x = 100, s = 4, firstTop = 200 - 75, bottom = 216;
  EXPECT_EQ(DrawStaffGroupLines(x), 1);
  // The connecting bar line from the first stave's top to this one's
  // bottom; the bracket left of it.
  EXPECT_TRUE(Ink(x, firstTop + 1));
  EXPECT_TRUE(Ink(x, bottom - 2));
  EXPECT_FALSE(Ink(x, bottom + 8));  // below the bracket's hook too
  EXPECT_FALSE(Ink(x, firstTop - 8));
  EXPECT_GT(InkIn(x - s, firstTop - s / 2, s / 2 + 1, bottom - firstTop + s), 0);
  // At a stave above the lowest nothing is drawn.
  Clear();
  UseLine({{1, true}, {2, true}, {3, true}, {4, true}}, 2);
  EXPECT_EQ(DrawStaffGroupLines(x), 0);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  // Nor at a line that begins after the visible start (a line continued
  // from the previous page view column).
  Clear();
  UseLine({{1, true}, {2, true}, {3, true}, {4, true}}, 3);
  ScoreDraw().lineStart = 10;
  DrawStaffGroupLines(x);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(PageStaffGroupsTest, AStaveEnteringLateClosesTheBracketAboveIt) {
  const std::vector<StaffJoinInput> staves = {{1, true}, {2, true}, {3, false}, {4, true}};
  const int x = 100;
  // At the entering stave's record and the one below it: no shapes.
  for (int current : {2, 3}) {
    Clear();
    UseLine(staves, current);
    DrawStaffGroupLines(x);
    EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0) << current;
  }
  // At the stave above it: bracket and bar line over the first two.
  Clear();
  UseLine(staves, 1);
  EXPECT_EQ(DrawStaffGroupLines(x), 1);
  const int firstTop = 200 - 25, bottom = 216;
  EXPECT_TRUE(Ink(x, firstTop + 1));
  EXPECT_TRUE(Ink(x, bottom - 2));
  EXPECT_FALSE(Ink(x, firstTop - 8));
}

}  // namespace
}  // namespace orvandel::testing
