// Lookups in the page layout: the page, line and staff record of a
// position, of a height in the page view, the page of a number, with every
// staff hint; and the current records they leave.
#include <gtest/gtest.h>

#include <vector>

#include "score/draw/glyph_drawing.h"
#include "score/edit/score_points.h"
#include "score/window/page_numbers.h"
#include "tests/score/layout/page_layout_support.h"

namespace orvandel::testing {
namespace {

class PageLookupsTest : public PageLayoutFixture {
 protected:
  void SetUp() override {
    PageLayoutFixture::SetUp();
    // Four parts of 30 bars: two lines a page.
    folder_ = Parts({{Bars(30, 4, 72), 30, 0}, {Bars(30, 2, 67), 30, 0}, {Bars(30, 1, 64), 30, 0}, {Bars(30, 2, 60), 30, 0}});
    PageView(folder_);
    ASSERT_EQ(Build(), 1);
    pages_ = Pages();
    lines_ = Lines();
    ASSERT_GE(pages_.size(), 3u);
    ASSERT_GE(lines_.size(), 5u);
  }
  // The page holding a line.
  PageRecordRef PageOf(LineRecordRef l) {
    for (size_t i = pages_.size(); i-- > 0;)
      if (pages_[i].Address() < l.Address()) return pages_[i];
    return PageRecordRef(0);
  }
  int32_t folder_ = 0;
  std::vector<PageRecordRef> pages_;
  std::vector<LineRecordRef> lines_;
};

TEST_F(PageLookupsTest, ByPosition) {
  const int32_t end = pages_.back().End();
  struct Case {
    const char* what;
    int32_t position;
    int page;  // number; 0 none
  };
  const Case cases[] = {
      {"the piece's start", pages_[0].Start(), 1},
      {"before the start", pages_[0].Start() - kWholeBar, 1},
      {"the last position of page 1", pages_[1].Start() - 1, 1},
      {"page 2's start", pages_[1].Start(), 2},
      {"inside page 2", pages_[1].Start() + kQ, 2},
      {"the piece's end", end, static_cast<int>(pages_.size())},
      {"far beyond the end", 0x7E000000, static_cast<int>(pages_.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PageRecordRef p = FindPageAtPosition(Layout(), c.position);
    ASSERT_TRUE(p.Valid());
    EXPECT_EQ(p.Number(), c.page);
  }
  // Lines: each line's start and the position just before its end find
  // it, and leave it current with its page and column table.
  for (LineRecordRef l : lines_) {
    for (int32_t p : {l.Start(), l.End() - 1}) {
      const LineRecordRef found = FindLineAtPosition(Layout(), p);
      ASSERT_TRUE(found.Valid());
      EXPECT_EQ(found.Address(), l.Address());
      EXPECT_EQ(CurrentLine().Address(), l.Address());
      EXPECT_EQ(CurrentPage().Address(), PageOf(l).Address());
      EXPECT_EQ(CurrentColumnTable(), l.ColumnTable());
    }
  }
  EXPECT_EQ(FindLineAtPosition(Layout(), 0x7E000000).Address(), lines_.back().Address());
  // Staff records by position: the first of at least the staff number.
  const LineRecordRef second = lines_[1];
  for (int n = 1; n <= 4; ++n) {
    const StaffRecordRef r = FindStaffRecordAtPosition(Layout(), second.Start(), n);
    ASSERT_TRUE(r.Valid());
    EXPECT_EQ(r.StaffNumber(), n);
    EXPECT_EQ(r.Address(), Staves(second)[static_cast<size_t>(n - 1)].Address());
  }
  EXPECT_EQ(FindStaffRecordAtPosition(Layout(), second.Start(), 0).StaffNumber(), 1);
  EXPECT_FALSE(FindStaffRecordAtPosition(Layout(), second.Start(), 5).Valid());
}

TEST_F(PageLookupsTest, AnUnfinishedLayoutEndsItsLookupsWhereItEnds) {
  ASSERT_EQ(Build(kLayoutAnyHeight, 0x7F000000, 1), 1);
  const auto pages = Pages();
  ASSERT_EQ(pages.back().ForwardLink(), 0);
  EXPECT_TRUE(FindPageAtPosition(Layout(), pages.front().Start()).Valid());
  EXPECT_FALSE(FindPageAtPosition(Layout(), 0x7E000000).Valid());
  EXPECT_FALSE(FindLineAtPosition(Layout(), 0x7E000000).Valid());
  EXPECT_FALSE(FindPageByNumber(Layout(), static_cast<int>(pages.size()) + 1).Valid());
  // A block that holds only the end cell has no pages.
  Handle empty = NewHandleClear(40);
  LayoutEndCellRef(HandleData(empty)).Write();
  EXPECT_FALSE(FindPageAtPosition(empty, 0).Valid());
  EXPECT_FALSE(FindLineAtHeight(empty, 0).Valid());
  EXPECT_FALSE(FindPageByNumber(empty, 1).Valid());
  DisposeHandle(empty);
}

TEST_F(PageLookupsTest, ByHeightWithEveryHint) {
  // Pages by height: inside each page, and between pages (the gap above a
  // page belongs to it).
  for (PageRecordRef p : pages_) {
    EXPECT_EQ(FindPageAtHeight(Layout(), p.Top() + 10).Address(), p.Address());
    EXPECT_EQ(FindPageAtHeight(Layout(), p.Bottom()).Address(), p.Address());
    EXPECT_EQ(FindPageAtHeight(Layout(), p.Top() - 50).Address(), p.Address());
  }
  EXPECT_EQ(FindPageAtHeight(Layout(), pages_.back().Bottom() + 100000).Address(), pages_.back().Address());
  // Lines by height: each line's top and the point just above its bottom.
  for (LineRecordRef l : lines_) {
    const int32_t top = PageOf(l).Top();
    EXPECT_EQ(FindLineAtHeight(Layout(), top + l.Top()).Address(), l.Address());
    EXPECT_EQ(FindLineAtHeight(Layout(), top + l.Bottom() - 1).Address(), l.Address());
  }
  // Below a page's last line: that line.
  const LineRecordRef firstOfPage2(pages_[1].Address() + PageRecordRef::kSize);
  const LineRecordRef lastOfPage1(firstOfPage2.Address() + static_cast<uint32_t>(firstOfPage2.BackLink()));
  EXPECT_EQ(FindLineAtHeight(Layout(), pages_[0].Bottom() - 5).Address(), lastOfPage1.Address());

  // Staff records by height in the second line, between staves 2 and 3.
  const LineRecordRef l = lines_[1];
  const int32_t top = PageOf(l).Top();
  const auto s = Staves(l);
  ASSERT_EQ(s.size(), 4u);
  const int32_t upper = s[1].Y(), lower = s[2].Y();
  const int32_t nearUpper = top + upper + (lower - upper) / 4;
  const int32_t nearLower = top + upper + 3 * (lower - upper) / 4;
  struct Case {
    const char* what;
    int32_t y;
    int hint;
    int staff;  // staff number found
  };
  const Case cases[] = {
      {"nearer the upper, nearest", nearUpper, kStaffHintNearer, 2},
      {"nearer the lower, nearest", nearLower, kStaffHintNearer, 3},
      {"nearer the lower, hint 0", nearLower, 0, 3},
      {"nearer the upper, below", nearUpper, kStaffHintBelow, 3},
      {"nearer the lower, above", nearLower, kStaffHintAbove, 2},
      {"the lower's number", nearUpper, 3, 3},
      {"the upper's number", nearLower, 2, 2},
      {"another number, nearer the lower", nearLower, 4, 3},
      {"another number, nearer the upper", nearUpper, 4, 2},
      {"above the first stave", top + l.Top(), kStaffHintNearer, 1},
      {"on the first stave's top line", top + s[0].Y(), kStaffHintBelow, 2},
      {"below the last stave", top + l.Bottom() - 1, kStaffHintBelow, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCurrentPageRecords();
    const StaffRecordRef r = FindStaffRecordAtHeight(Layout(), c.y, c.hint);
    ASSERT_TRUE(r.Valid());
    EXPECT_EQ(r.StaffNumber(), c.staff);
    EXPECT_EQ(CurrentStaffRecord().Address(), r.Address());
    EXPECT_EQ(CurrentLine().Address(), l.Address());
  }
}

TEST_F(PageLookupsTest, ByNumberForwardAndBack) {
  for (int n = 1; n <= static_cast<int>(pages_.size()); ++n) {
    const PageRecordRef p = FindPageByNumber(Layout(), n);
    ASSERT_TRUE(p.Valid()) << n;
    EXPECT_EQ(p.Number(), n);
    EXPECT_EQ(p.Address(), pages_[static_cast<size_t>(n - 1)].Address());
  }
  // From the current page back to the first.
  FindLineAtPosition(Layout(), lines_.back().Start());
  EXPECT_EQ(CurrentPage().Number(), static_cast<int>(pages_.size()));
  EXPECT_EQ(FindPageByNumber(Layout(), 1).Address(), pages_[0].Address());
  EXPECT_FALSE(FindPageByNumber(Layout(), 0).Valid());
  EXPECT_FALSE(FindPageByNumber(Layout(), static_cast<int>(pages_.size()) + 1).Valid());
  // A layout of 0: the current score window's.
  EXPECT_EQ(FindPageByNumber(0, 2).Address(), pages_[1].Address());
  EXPECT_EQ(LineStartObjectSet(1, 0), 15);
  EXPECT_EQ(LineStartObjectSet(1, 1), 11);
  EXPECT_EQ(LineStartObjectSet(2, 0), 11);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

using PageNumbersTest = PageLookupsTest;

TEST_F(PageNumbersTest, PageStartsAndWhetherAPageExists) {
  const int count = static_cast<int>(pages_.size());
  const int32_t lastStart = pages_.back().Start();
  for (int n = 1; n <= count; ++n) {
    EXPECT_TRUE(PageExists(window->address(), n)) << n;
    EXPECT_EQ(PageStartPosition(window->address(), n), pages_[static_cast<size_t>(n - 1)].Start()) << n;
  }
  EXPECT_FALSE(PageExists(window->address(), count + 1));
  EXPECT_FALSE(PageExists(window->address(), 0));
  // Beyond the end of the complete layout: the last page's start; page 0
  // or a negative page: nothing.
  EXPECT_EQ(PageStartPosition(window->address(), count + 5), pages_.back().Start());
  EXPECT_EQ(PageStartPosition(window->address(), 0), 0);
  EXPECT_EQ(PageStartPosition(window->address(), -2), 0);
  // A layout laid out to page 1 only is extended to the page asked for.
  ASSERT_EQ(Build(kLayoutAnyHeight, 0x7F000000, 1), 1);
  ASSERT_LT(static_cast<int>(Pages().size()), count);
  EXPECT_EQ(PageStartPosition(window->address(), count), lastStart);
  EXPECT_TRUE(PageExists(window->address(), count));
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

using ScrollToShowTest = PageLookupsTest;

TEST_F(ScrollToShowTest, TheTargetBringsTheStaffInsideTheMargins) {
  EditorWindowRef w(window->address());
  w.SetWidth(600);
  w.SetHeight(400);
  w.SetToolbarHeight(0);
  w.SetBoxY(0);
  w.SetScrollX(0);
  w.SetScrollY(0);
  const int ppi = ScoreScale().ppi;  // 72: the margins are 72 (an inch) and 100 limits them
  // A line on page 3, staff 2 of its records.
  const LineRecordRef l = lines_.back();
  PageRecordRef page = pages_.back();
  const int32_t position = Columns(l)[1].position;
  const StaffRecordRef record = Staves(l)[1];
  const int64_t staffY = (int64_t{record.Y()} + page.Top()) * ppi / 1024;
  ScrollTarget t = ScrollTargetToShow(window->address(), position, 2);
  const int marginY = std::min(400 / 4, ppi);
  EXPECT_EQ(t.y, staffY - marginY) << "the staff's top a margin below the content top";
  EXPECT_EQ(t.x, 0) << "x already inside the margins";
  // Already in view: nothing moves.
  w.SetScrollY(t.y);
  ScrollTarget again = ScrollTargetToShow(window->address(), position, 2);
  EXPECT_EQ(again.y, t.y);
  EXPECT_EQ(again.x, t.x);
  // Scrolled past it: back up, never before the origin.
  w.SetScrollY(static_cast<int32_t>(staffY + 2000));
  EXPECT_EQ(ScrollTargetToShow(window->address(), position, 2).y, staffY - marginY);
  EXPECT_EQ(ScrollTargetToShow(window->address(), pages_.front().Start(), 1).y, 0) << "the first page's top";
  // A staff number no record has: y stays.
  w.SetScrollY(123);
  EXPECT_EQ(ScrollTargetToShow(window->address(), position, 9).y, 123);
  // A narrow window: the x margin is a quarter of the content width.
  const int left = w.LeftHeaderWidth() + w.PaneSize76();
  w.SetWidth(static_cast<int16_t>(left + 136));
  w.SetScrollY(0);
  const int width = 136;
  const int margin = std::min(width / 4, ppi);
  ASSERT_EQ(margin, 34);
  // The line's last column lies far right of the narrow content: scrolled
  // so that it stands a margin in from the left.
  const auto columns = Columns(l);
  const int32_t far = columns[columns.size() - 2].position;
  const int x = PageLinePositionToX(window->address(), l.Address(), far);
  ASSERT_GT(x - left, width - margin);
  EXPECT_EQ(ScrollTargetToShow(window->address(), far, 2).x, x - left - margin);
}

}  // namespace
}  // namespace orvandel::testing
