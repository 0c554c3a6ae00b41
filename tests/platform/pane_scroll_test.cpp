// The panes of a split window scroll on their own: the second pane keeps
// its own vertical position with its own range, its bar shows it, and
// scrolling one pane moves only that pane's pixels.
#include "forms/pane_scroll.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/frame_parts.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/scrolling.h"
#include "forms/widget_drawing.h"
#include "host/mem/bytes.h"
#include "platform/preferences.h"
#include "platform/window_helpers.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

// 200 x 150 with both bars, split at 60: pane 0 is rows 0-59, pane 1 rows
// 60-133 (74 high) above the 16-pixel horizontal bar; the vertical bars
// lie in columns 184-199.  The document is 1000 high, so pane 0 scrolls up
// to 940 and pane 1 up to 926.
class PaneScrollTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetEditorFrameForTesting();
    ResetScrollingForTesting();
    ResetFrameEditorCallsForTesting();
    Preferences().SetDisplayOptions(0x08);
    frame().SetBoxX(0);
    frame().SetBoxY(0);
    frame().SetWidth(200);
    frame().SetHeight(150);
    frame().SetFrameFlags(kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent);
    frame().SetCachedWidth(1000);
    frame().SetCachedHeight(1000);
    frame().SetPanes(1);
    frame().SetPaneHeight(0, 60);
    frame().SetPaneHeight(1, 0);
    Walk().currentWindow = window();
    Walk().objectX = 0;
    Walk().objectY = 0;
    Input() = InputState{};
  }
  void TearDown() override {
    ClearUpdateRegion();
    Walk().currentWindow = 0;
    RedrawParts() = 1;
    ResetScrollingForTesting();
    ResetEditorFrameForTesting();
    Preferences().SetDisplayOptions(0);
    WidgetTest::TearDown();
  }
  EditorFrameRef frame() const { return EditorFrameRef(window_.address()); }
  EditorWindowPtr window() const { return window_.address(); }
  // Ink stripes every 8 rows from each pane's top over its content.
  static void Stripes() {
    Clear();
    for (int y = 0; y < 60; y += 8) FillBox(0, y, 184, 1);
    for (int y = 60; y < 134; y += 8) FillBox(0, y, 184, 1);
  }

  // The event list's type bits without being a list window: the frame's
  // own vertical limits apply (a list window sets them in rows).
  TestEditorWindow window_{1, 0x2082};
};

TEST_F(PaneScrollTest, TheSecondPaneKeepsItsOwnPositionLaidOutAsTheWindowKeepsItsOwn) {
  DataPtr first = PaneScrollData(window(), 0);
  DataPtr second = PaneScrollData(window(), 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first, EditorWindowRef(window()).ScrollYField());
  EXPECT_NE(first, second);
  SetPaneScrollY(window(), 1, 33);
  SetPaneScrollY(window(), 0, 7);
  EXPECT_EQ(PaneScrollY(window(), 1), 33);
  EXPECT_EQ(frame().ScrollY(), 7) << "pane 0 is the window's own position";
  EXPECT_EQ(host::Load32(second), 33u) << "the data is the position";
  SetPaneScrollRange(window(), 926, 16);
  EXPECT_EQ(host::Load32(second - 6), 926u) << "the total 6 bytes before it";
  EXPECT_EQ(host::Load16(second - 2), 16u) << "the thumb 2 bytes before it";
  EXPECT_EQ(PaneScrollTotal(window()), 926);
  EXPECT_EQ(PaneScrollThumb(window()), 16);
  uint8_t foreign[4] = {};
  struct Case {
    DataPtr data;
    int pane;
  };
  const Case cases[] = {{first, 0}, {second, 1}, {foreign, -1}, {nullptr, -1}};
  for (const Case& c : cases) EXPECT_EQ(PaneOfScrollData(window(), c.data), c.pane);
  // A window that is not split has no second pane.
  frame().SetPanes(0);
  EXPECT_EQ(PaneScrollData(window(), 1), nullptr);
  EXPECT_EQ(PaneScrollY(window(), 1), 0);
  EXPECT_EQ(PaneOfScrollData(window(), second), -1);
  SetPaneScrollY(window(), 1, 50);
  frame().SetPanes(1);
  EXPECT_EQ(PaneScrollY(window(), 1), 33) << "nothing was stored for a missing pane";
  // A window that goes forgets it.
  window_.Reopen();
  EXPECT_EQ(PaneScrollY(window(), 1), 0);
}

TEST_F(PaneScrollTest, EachPaneClampsToItsOwnRange) {
  struct Case {
    int pane;
    int mode;
    int32_t value;
    int32_t want0, want1;
  };
  const Case cases[] = {
      {1, 0, 5000, 0, 926}, {0, 0, 5000, 940, 0}, {1, 0, -20, 0, 0},
      {1, 1, 100, 0, 100},  {1, 1, 100, 0, 200},  {0, 1, -5, 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pane " << c.pane << " mode " << c.mode << " value " << c.value);
    if (c.mode == 0) {
      frame().SetScrollY(0);
      SetPaneScrollY(window(), 1, 0);
    }
    ScrollPaneVertTo(c.mode, c.value, window(), c.pane);
    EXPECT_EQ(frame().ScrollY(), c.want0);
    EXPECT_EQ(PaneScrollY(window(), 1), c.want1);
  }
  // The shared bar keeps the first pane's range afterwards.
  UpdateScrollRanges(window());
  ScrollPaneVertTo(0, 10, window(), 1);
  EXPECT_EQ(reinterpret_cast<const ValueHead*>(FrameVScrollBarItem())->maximum, 940);
  // A window without the vertical bar puts the pane at the top.
  frame().SetFrameFlags(kFrameHScrollBar | kFrameCachedExtent);
  ScrollPaneVertTo(0, 50, window(), 1);
  EXPECT_EQ(PaneScrollY(window(), 1), 0);
}

TEST_F(PaneScrollTest, ScrollingOnePaneMovesOnlyThatPanesPixels) {
  struct Case {
    int pane;
    int top, height;  // the pane that moves
    int otherTop, otherHeight;
  };
  const Case cases[] = {{1, 60, 74, 0, 60}, {0, 0, 60, 60, 74}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pane " << c.pane);
    frame().SetScrollY(0);
    SetPaneScrollY(window(), 1, 0);
    Stripes();
    const std::string other = Snapshot(0, c.otherTop, 184, c.otherHeight);
    ASSERT_EQ(Pixel(50, c.top + 8), 0u);
    ScrollPaneVertTo(1, 3, window(), c.pane);
    EXPECT_EQ(PaneScrollY(window(), c.pane), 3);
    EXPECT_EQ(PaneScrollY(window(), 1 - c.pane), 0) << "the other pane keeps its position";
    EXPECT_EQ(Snapshot(0, c.otherTop, 184, c.otherHeight), other) << "the other pane's pixels stay";
    EXPECT_EQ(Pixel(50, c.top + 8 - 3), 0u) << "the stripe moved up by 3";
    EXPECT_NE(Pixel(50, c.top + 8), 0u);
  }
}

TEST_F(PaneScrollTest, EachPanesBarShowsItsOwnPosition) {
  // Drawn by the split panes: pane 0's bar rows 0-55 (the divider takes the
  // rest), pane 1's rows 64-133; 16-pixel arrows and 16-pixel thumbs.
  // Pane 0's thumb runs from row 16 (top) to row 24 + 16 (bottom), pane 1's
  // from row 80 to row 102 + 16.
  FillScrollTrack(0, 0, 4, 4);
  const host::COLORREF track = Pixel(1, 1);
  ASSERT_NE(track, 0x00FFFFFFu);
  const SplitPaneRoutines routines{};
  struct Case {
    int32_t position0, position1;
    int thumb0, track0;  // a row inside the thumb and inside the track
    int thumb1, track1;
  };
  const Case cases[] = {
      {0, 926, 20, 36, 106, 86},   // pane 0 at its top, pane 1 at its bottom
      {940, 0, 34, 20, 84, 110},   // and the other way round
      {470, 463, 27, 17, 95, 81},  // both half way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position0 << " / " << c.position1);
    frame().SetScrollY(c.position0);
    SetPaneScrollY(window(), 1, c.position1);
    Clear();
    Walk().drawing = 1;
    Walk().mode = WALK_DRAW;
    RedrawParts() = 0xFFFF & ~kPartNoContent;
    DrawSplitPanes(0, window(), 0, 0, nullptr, routines);
    Walk().drawing = 0;
    EXPECT_EQ(CountColour(184, c.thumb0, 16, 3, track), 0) << "pane 0's thumb";
    EXPECT_EQ(CountColour(184, c.track0, 16, 3, track), 16 * 3) << "pane 0's track";
    EXPECT_EQ(CountColour(184, c.thumb1, 16, 3, track), 0) << "pane 1's thumb";
    EXPECT_EQ(CountColour(184, c.track1, 16, 3, track), 16 * 3) << "pane 1's track";
  }
}

}  // namespace
}  // namespace orvandel::testing
