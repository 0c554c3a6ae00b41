/*
 * Finds pages by number in a score window's layout and works out the scroll position that brings a
 * musical position into view. ScrollTargetToShow turns the position into a window point, by the
 * page layout or by the linear time axis, and ScrollAxis decides for x and y separately whether to
 * move; ScrollToShowPosition then applies the result. The page lookups leave a current line and
 * page behind, which must be read before another lookup replaces them.
 */
#include "score/window/page_numbers.h"

#include "score/layout/page_layout.h"
#include "score/layout/page_layout_records.h"
#include "score/layout/page_lookups.h"
#include <algorithm>

#include "editors/common/time_axis.h"
#include "forms/scrolling.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/hover_frame.h"
#include "score/edit/score_points.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_window_record.h"

namespace orvandel {

namespace {

constexpr int32_t kPageNumbersAnyHeight = 0x70000000;
constexpr uint16_t kPageNumbersPageView = 0x0800;
constexpr int32_t kPageNumbersOneBar = 0xF0000;
constexpr int kPageNumbersFarPage = 32000;

// The new scroll position on one axis: `at` lies `at` pixels into a
// content `size` long; the margin a quarter of it, at most `most`.
int32_t ScrollAxis(int32_t scroll, int64_t at, int size, int most) {
  const int margin = std::min(std::max(size, 0) / 4, most);
  // With a size of 800 and a limit of 96 the margin is 96. A point at 400 leaves the scroll alone;
  // one at 790 with scroll 300 gives 300 + 790 - 96 = 994, which puts the point at the near
  // margin.
  if (at >= margin && at <= size - margin) return scroll;
  return static_cast<int32_t>(std::clamp<int64_t>(scroll + at - margin, 0, INT32_MAX));
}

}  // namespace

ScrollTarget ScrollTargetToShow(EditorWindowPtr window, int32_t position, int staffNumber) {
  EditorWindowRef w(window);
  ScrollTarget t{w.ScrollX(), w.ScrollY()};
  if (!window) return t;
  const int ppi = std::max(1, ScoreScale().ppi);
  const int left = w.LeftHeaderWidth() + w.PaneSize76();
  const int top = w.ToolbarHeight() + w.BoxY();
  int64_t x = 0, y = 0;  // window pixels
  bool staff = false;
  const ScoreWindowRef sw(window);
  if (w.ViewFlags() & kPageNumbersPageView) {
    // The layout is extended before its handle is fetched, so that the lookup below sees the added
    // pages.
    EnsurePageLayout(window, kPageNumbersAnyHeight, position + kPageNumbersOneBar, kPageNumbersFarPage);
    const Handle layout = sw.LayoutBlock();
    const StaffRecordRef record = FindStaffRecordAtPosition(layout, position, staffNumber);
    const LineRecordRef line = CurrentLine();
    const PageRecordRef page = CurrentPage();
    if (!line.Valid() || !page.Valid()) return t;
    x = PageLinePositionToX(window, line.Address(), position);
    // A staff without a record here still scrolls sideways; y then keeps its old value.
    if (record.Valid()) {
      // A record's height counts from its page's top, in units of 1024 to the inch: 2048 units at
      // 96 pixels an inch are 192 pixels.
      y = (int64_t{record.Y()} + page.Top()) * ppi / 1024 - w.ScrollY() + top;
      staff = true;
    }
  } else {
    x = ClockToX(window, position);
    const Handle lines = sw.StaffList();
    // The stored count is limited to the records the handle has room for, so the loop stays inside
    // the block.
    const int count = IsValidHandle(lines) ? std::clamp<int>(sw.StaffCount(), 0, static_cast<int>(GetHandleSize(lines) / kStaffLineSize)) : 0;
    for (int i = 0; i < count; ++i) {
      const StaffLineRef l = StaffLineRef::At(HandleData(lines), i);
      if (l.Row() != staffNumber) continue;
      y = int64_t{l.Y()} * ppi / 1024 - w.ScrollY() + top;
      staff = true;
      break;
    }
  }
  t.x = ScrollAxis(w.ScrollX(), x - left, w.Width() - left, ppi);
  if (staff) t.y = ScrollAxis(w.ScrollY(), y - top, w.Height() - top, ppi);
  return t;
}

void ScrollToShowPosition(EditorWindowPtr window, int32_t position, int staffNumber) {
  const ScrollTarget t = ScrollTargetToShow(window, position, staffNumber);
  EditorWindowRef w(window);
  if (!window || (t.x == w.ScrollX() && t.y == w.ScrollY())) return;
  HideHoverFrame(window);
  ScrollBoth(0, t.x, t.y, window);
  ShowHoverFrame(window);
}

int32_t PageStartPosition(EditorWindowPtr window, int n) {
  if (!window || n < 1) return 0;
  // Height and position are set to their far ends, which leaves page n as the limit of the
  // extension.
  EnsurePageLayout(window, kPageNumbersAnyHeight, kLayoutEndPosition, n);
  const Handle layout = ScoreWindowRef(window).LayoutBlock();
  const PageRecordRef page = FindPageByNumber(layout, n);
  if (page.Valid()) return page.Start();
  const PageRecordRef last = LastPageRecord(layout);
  // A forward link of -1 marks the last page of a complete layout: with five pages, n = 9 gives
  // the start of page 5.
  if (last.Valid() && last.ForwardLink() == -1 && n > last.Number()) return last.Start();
  return 0;
}

bool PageExists(EditorWindowPtr window, int n) {
  if (!window || n < 1) return false;
  return FindPageByNumber(ScoreWindowRef(window).LayoutBlock(), n).Valid();
}

}  // namespace orvandel
