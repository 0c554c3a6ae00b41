// The event list's content pass and captions: the cached width and height
// ((rows + 2) rows; two for an empty list), the scroll position pulled back
// from beyond the end, the one-shot scroll to the selection, the first
// event drawn at the clip's top; the caption columns; the list windows'
// vertical scroll limits.
#include "editors/event_list/event_list_display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "forms/editor_frame.h"
#include "forms/form_tree.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/window_types.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kDisplayBar1 = 0x960000;

class EventListContentTest : public EventSongFixture {
 protected:
  void TearDown() override {
    SetCurrentEditorWindow(0);
    EventSongFixture::TearDown();
  }
  void Clip(int top, int bottom) {
    Walk().clipLeft = 0;
    Walk().clipRight = 600;
    Walk().clipTop = top;
    Walk().clipBottom = bottom;
  }
  std::vector<Cell> FiveNotes(int selected) {
    std::vector<Cell> cells;
    for (int k = 0; k < 5; ++k) {
      cells.push_back(Note(kDisplayBar1 + k * 61440, 60 + k, 100, k == selected));
      cells.push_back(Length(61440));
    }
    return cells;
  }
};

TEST_F(EventListContentTest, AnEmptyListIsTwoRowsHigh) {
  const int32_t n = NewSequence();
  TestEditorWindow window(static_cast<int16_t>(n));
  SetCurrentEditorWindow(window.address());
  EventListWindowRef w(window.address());
  w.SetHideContinuation(1);  // as the window procedure sets it
  w.SetHeight(300);
  Clip(0, 300);
  DrawEventListContent(window.address(), 0, 0, kListDrawAll);
  const int rh = Port().lineHeight;
  ASSERT_GT(rh, 0);
  EXPECT_EQ(w.RowHeight(), rh);
  EXPECT_EQ(w.CachedHeight(), static_cast<uint32_t>(2 * rh));
  EXPECT_EQ(w.CachedWidth(), static_cast<uint32_t>(kListContentCharacters * Port().charWidth + 8));
  EXPECT_EQ(w.FirstShownOffset(), 0);
}

TEST_F(EventListContentTest, HeightScrollAndTheFirstRowDrawn) {
  const int32_t n = NewSeqWith(FiveNotes(3));
  TestEditorWindow window(static_cast<int16_t>(n));
  SetCurrentEditorWindow(window.address());
  EventListWindowRef w(window.address());
  w.SetHideContinuation(1);  // as the window procedure sets it
  w.SetHeight(120);
  w.SetZoomV(2);
  Clip(0, 120);
  DrawEventListContent(window.address(), 0, 0, kListDrawAll);
  const int rh = Port().lineHeight;
  EXPECT_EQ(w.CachedHeight(), static_cast<uint32_t>(7 * rh));
  // Far past the end: pulled back to height + focus - window height.
  w.SetScrollY(100000);
  DrawEventListContent(window.address(), 0, 0, kListDrawAll);
  EXPECT_EQ(w.ScrollY(), std::max<int32_t>(0, 7 * rh + ListFocusOffset(window.address()) - 120));
  // Scrolled three rows down (start line included): row 2 lies at the top,
  // and the pass starts one row above the clip.
  w.SetScrollY(3 * rh);
  DrawEventListContent(window.address(), 0, 0, kListDrawAll);
  EXPECT_EQ(w.FirstShownOffset(), static_cast<int32_t>(EventAt(n, 1) - Events(n)));
  // The one-shot scroll to the selection puts the selected row (3) at the
  // focus offset and clears its bit.
  w.SetView2(kListView2ScrollToSelection);
  w.SetScrollY(0);
  DrawEventListContent(window.address(), 0, 0, kListDrawAll);
  EXPECT_EQ(w.View2() & kListView2ScrollToSelection, 0);
  const int32_t wanted = std::max<int32_t>(0, 4 * rh - ListFocusOffset(window.address()));
  ASSERT_LE(wanted, 5 * rh);  // not beyond the end: no pull back
  EXPECT_EQ(w.ScrollY(), wanted);
}

TEST_F(EventListContentTest, FontsByZoomStepGiveTheRowHeight) {
  const int32_t n = NewSeqWith(FiveNotes(-1));
  TestEditorWindow window(static_cast<int16_t>(n));
  SetCurrentEditorWindow(window.address());
  EventListWindowRef w(window.address());
  w.SetHideContinuation(1);  // as the window procedure sets it
  w.SetHeight(200);
  Clip(0, 200);
  for (int step : {0, 1, 2, 3, 4, 9}) {
    w.SetZoomV(static_cast<uint8_t>(step));
    w.SetCachedHeight(0);
    DrawEventListContent(window.address(), 0, 0, kListDrawAll);
    SetFontSize(ListFontForZoom(step));
    EXPECT_EQ(w.RowHeight(), Port().lineHeight) << step;
    EXPECT_EQ(w.CachedHeight(), static_cast<uint32_t>(7 * Port().lineHeight)) << step;
  }
}

TEST_F(EventListContentTest, ScrollLimitsOfListWindows) {
  const int32_t n = NewSeqWith(FiveNotes(-1));
  TestEditorWindow window(static_cast<int16_t>(n));
  EventListWindowRef w(window.address());
  w.SetHideContinuation(1);  // as the window procedure sets it
  w.SetHeight(300);
  w.SetRowHeight(16);
  SpecItem* bar = FrameVScrollBarItem();
  ASSERT_NE(bar, nullptr);
  ValueHead& v = *As<ValueHead>(bar);
  v.minimum = 0;
  v.maximum = 400;
  // The list's height (cached) is what the largest position follows: the
  // last row at the focus offset, whatever the bar's own range says.
  EditorFrameRef(window.address()).SetFrameFlags(EditorFrameRef(window.address()).FrameFlags() | kFrameCachedExtent);
  for (const uint32_t rows : {40u, 3u}) {
    SCOPED_TRACE(rows);
    w.SetCachedHeight((rows + 2) * 16);
    ApplyListScrollLimits(window.address());
    const int32_t focus = ListFocusOffset(window.address());
    EXPECT_EQ(v.minimum, 16 - focus);
    EXPECT_EQ(v.maximum, std::max<int32_t>(0, static_cast<int32_t>(rows) * 16 - focus + 1));
    const int visible = 300 - w.HeaderHeight() - NonContentHeight(window.address());
    EXPECT_EQ(v.maximum, ListScrollRangeFor(static_cast<int32_t>((rows + 2) * 16) - visible, 300, w.HeaderHeight(),
                                            NonContentHeight(window.address()), 16, focus)
                             .most);
  }
  // Other windows keep the frame's limits.
  TestEditorWindow arrange(static_cast<int16_t>(n), WT_ARRANGE);
  v.minimum = 0;
  v.maximum = 400;
  ApplyListScrollLimits(arrange.address());
  EXPECT_EQ(v.minimum, 0);
  EXPECT_EQ(v.maximum, 400);
}

}  // namespace
}  // namespace orvandel::testing
