// Scrolling: the bar ranges and thumbs, scrolling by keys and by program
// code through the shared bar items, the moving of shown pixels, and the
// auto-scroll speeds and edge tests.
#include "forms/scrolling.h"

#include <gtest/gtest.h>

#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/widget_drawing.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "platform/window_helpers.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

class ScrollingTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetEditorFrameForTesting();
    ResetScrollingForTesting();
    ResetFrameEditorCallsForTesting();
    ResetAutoScroll();
    Preferences().SetDisplayOptions(0x08);
    frame().SetBoxX(0);
    frame().SetBoxY(0);
    frame().SetWidth(200);
    frame().SetHeight(150);
    frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent);
    Extent(1000, 2000);
    Walk().currentWindow = window();
    Input() = InputState{};
  }
  void TearDown() override {
    ClearUpdateRegion();
    ResetScrollingForTesting();
    ResetEditorFrameForTesting();
    Input() = InputState{};
    Preferences().SetDisplayOptions(0);
    WidgetTest::TearDown();
  }
  void Extent(uint32_t w, uint32_t h) {
    frame().SetCachedWidth(w);
    frame().SetCachedHeight(h);
  }
  EditorFrameRef frame() const { return EditorFrameRef(window_.address()); }
  EditorWindowPtr window() const { return window_.address(); }

  // The event list's type bits without being a list window: the frame's
  // own vertical limits apply (a list window sets them in rows).
  TestEditorWindow window_{1, 0x2082};
};

TEST_F(ScrollingTest, RangesAndThumbsFollowTheDocumentAndTheWindow) {
  // 200 x 150 with title and both bars: visible 184 x 117, bars 184 and 117.
  struct Case {
    int width, height;
    uint32_t extentW, extentH;
    int hThumb, hMax, vThumb, vMax;
  };
  const Case cases[] = {
      {200, 150, 1000, 2000, 184 * 152 / 1000, 816, 117 * 85 / 2000, 2000 - 117},
      {200, 150, 100, 50, 184, 0, 117 * 85 / 117, 0},  // a document smaller than the window
      {200, 150, 0, 0, 184, 0, 117 * 85 / 117, 0},     // an empty document: extent 1
      {200, 150, 100000, 100000, 16, 100000 - 184, 16, 100000 - 117},
      {10, 20, 1000, 1000, 16, 1000 + 6, 16, 1000 + 13},  // bars shorter than their arrows
      {16, 33, 1000, 1000, 16, 1000, 16, 1000},           // no visible content at all
  };
  for (const Case& c : cases) {
    frame().SetWidth(static_cast<int16_t>(c.width));
    frame().SetHeight(static_cast<int16_t>(c.height));
    Extent(c.extentW, c.extentH);
    const ScrollRanges r = ComputeScrollRanges(window());
    EXPECT_EQ(r.hThumb, c.hThumb < 16 ? 16 : c.hThumb) << c.width << "x" << c.height << " " << c.extentW;
    EXPECT_EQ(r.hMax, c.hMax) << c.width << "x" << c.height << " " << c.extentW;
    EXPECT_EQ(r.vThumb, c.vThumb < 16 ? 16 : c.vThumb) << c.width << "x" << c.height << " " << c.extentH;
    EXPECT_EQ(r.vMax, c.vMax) << c.width << "x" << c.height << " " << c.extentH;
    EXPECT_GE(r.hTrack, 1);
    EXPECT_GE(r.vTrack, 1);
    EXPECT_GE(r.hTotal, 1);
    EXPECT_GE(r.vTotal, 1);
    EXPECT_LE(r.hThumb, 0x7FFF);
    EXPECT_LE(r.vThumb, 0x7FFF);
  }
  // A document smaller than the window: the thumb is as long as the bar
  // (the vertical thumb leaves the arrows' share of the visible height).
  frame().SetWidth(200);
  frame().SetHeight(150);
  Extent(100, 50);
  UpdateScrollRanges(window());
  EXPECT_EQ(frame().HThumb(), 184);
  EXPECT_EQ(frame().VThumb(), 85);
  EXPECT_EQ(frame().HTotal(), 1);
  EXPECT_EQ(frame().VTotal(), 1);
  EXPECT_EQ(ScrollRangeWindow(), window());
  ForgetScrollRangeWindow();
  EXPECT_EQ(ScrollRangeWindow(), 0u);
}

TEST_F(ScrollingTest, PageKeysMoveByTheVisibleSizeAndTheEndsClamp) {
  // A window with a time axis and list rows: every key scroll switches its
  // catch off, and the song position line is taken away before pixels move.
  frame().SetType(0x4000 | 0x80 | 40);
  EditorWindowRef(window()).SetViewByte(4, 0x01);
  EditorWindowRef(window()).SetPositionLineShown(1);
  ScrollByKey(1, window());
  EXPECT_EQ(EditorWindowRef(window()).ViewByte(4) & 0x01, 0) << "catch off";
  EXPECT_EQ(EditorWindowRef(window()).PositionLineShown(), 0) << "the line erased before pixels move";
  EXPECT_EQ(frame().ScrollY(), 117) << "page down: the visible height";
  ScrollByKey(1, window());
  EXPECT_EQ(frame().ScrollY(), 234);
  ScrollByKey(0, window());
  EXPECT_EQ(frame().ScrollY(), 117);
  ScrollByKey(3, window());
  EXPECT_EQ(frame().ScrollY(), 2000 - 117) << "the bottom command clamps to the maximum";
  ScrollByKey(2, window());
  EXPECT_EQ(frame().ScrollY(), 0);
  ScrollByKey(5, window());
  EXPECT_EQ(frame().ScrollX(), 184);
  ScrollByKey(7, window());
  EXPECT_EQ(frame().ScrollX(), 816);
  ScrollByKey(4, window());
  EXPECT_EQ(frame().ScrollX(), 816 - 184);
  ScrollByKey(6, window());
  EXPECT_EQ(frame().ScrollX(), 0);
  EditorWindowRef(window()).SetViewByte(4, 0x01);
  ScrollByKey(6, window());
  EXPECT_EQ(EditorWindowRef(window()).ViewByte(4) & 0x01, 0) << "a horizontal scroll too";
  // A window without the bar stays at 0.
  frame().SetFrameFlags(kFrameCachedExtent);
  frame().SetScrollX(50);
  ScrollHorzTo(0, 300, window());
  EXPECT_EQ(frame().ScrollX(), 0);
}

TEST_F(ScrollingTest, ScrollBothAndRestoreClampToTheRanges) {
  ScrollBoth(0, 5000, -10, window());
  EXPECT_EQ(frame().ScrollX(), 816);
  EXPECT_EQ(frame().ScrollY(), 0);
  // The document shrinks: restoring clamps the stored positions.
  Extent(300, 2000);
  ForgetScrollRangeWindow();
  RestoreScroll(window());
  EXPECT_EQ(frame().ScrollX(), 300 - 184);
  // Without computed thumbs nothing is restored.
  frame().SetHThumb(0);
  frame().SetScrollX(999);
  RestoreScroll(window());
  EXPECT_EQ(frame().ScrollX(), 999);
}

TEST_F(ScrollingTest, SmallScrollsMoveThePixelsLargeOnesRedrawAll) {
  // Content box with the left ruler kept: (0, 17, 184, 117).  Stripes of
  // ink every 8 rows.
  Clear();
  for (int y = 17; y < 134; y += 8) FillBox(0, y, 184, 1);
  ASSERT_EQ(Pixel(50, 25), 0u);
  EXPECT_EQ(ScrollContentBy(0, 0, window()), 0);
  ClipTo(0, 0, kWidth, kHeight);
  EXPECT_EQ(ScrollContentBy(0, 3, window()), 1);
  EXPECT_TRUE(LastScrollMovedPixels());
  // The uncovered strip (3 rows at the bottom) is the pending update region
  // and the clip.
  EXPECT_NE(PendingUpdateRegion(), 0u);
  EXPECT_EQ(Walk().clipTop, 134 - 3);
  EXPECT_EQ(Walk().clipBottom, 134);
  EXPECT_EQ(Walk().clipLeft, 0);
  EXPECT_EQ(Walk().clipRight, 184);
  ClearUpdateRegion();
  ClipTo(0, 0, kWidth, kHeight);
  EXPECT_EQ(Pixel(50, 17 + 8 - 3), 0u) << "the stripe moved up by 3";
  EXPECT_NE(Pixel(50, 17 + 8), 0u);
  EXPECT_EQ(Pixel(190, 25), 0x00FFFFFFu) << "the vertical bar's column is not content";
  // The visible height or more: nothing moves.
  ClipTo(0, 0, kWidth, kHeight);
  const std::string before = Snapshot(0, 17, 184, 117);
  EXPECT_EQ(ScrollContentBy(0, 117, window()), 1);
  EXPECT_FALSE(LastScrollMovedPixels());
  EXPECT_EQ(Snapshot(0, 17, 184, 117), before);
  EXPECT_EQ(ScrollContentBy(-184, 0, window()), 1);
  EXPECT_FALSE(LastScrollMovedPixels());
  EXPECT_EQ(ScrollContentBy(-183, 0, window()), 1);
  EXPECT_TRUE(LastScrollMovedPixels());
}

TEST_F(ScrollingTest, AutoScrollSpeedsGrowWithTheDistance) {
  struct Case {
    int distance, pixels, ticks;
  };
  const Case cases[] = {
      {0, 1, 96},  {1, 1, 96},   {2, 1, 24},  {3, 1, 16},   {4, 1, 8},    {5, 2, 8},
      {8, 9, 8},   {12, 25, 8},  {20, 81, 8}, {-1, -1, 96}, {-20, -81, 8},
  };
  for (const Case& c : cases) {
    int ticks = -1;
    EXPECT_EQ(AutoScrollSpeed(c.distance, &ticks), c.pixels) << c.distance;
    EXPECT_EQ(ticks, c.ticks) << c.distance;
  }
  // 1 pixel beyond: 480 ms between steps; 20 pixels: 81 pixels every 40 ms.
  int ticks = 0;
  AutoScrollSpeed(1, &ticks);
  EXPECT_EQ(ticks * static_cast<int>(kMsPerUiTick), 480);
  AutoScrollSpeed(20, &ticks);
  EXPECT_EQ(ticks * static_cast<int>(kMsPerUiTick), 40);
}

TEST_F(ScrollingTest, AutoScrollStartsOnlyBeyondAnEdgeThatCanMove) {
  frame().SetBoxX(50);
  frame().SetBoxY(40);
  // Content: x 50..233, y 57..173.
  AutoScroll().direction = 0;
  Input().mouseY = 100;
  struct Case {
    int mouseX;
    int32_t scrollX;
    uint16_t flags;
    int direction;
  };
  const Case cases[] = {
      {47, 0, 0, 0},     // 3 left of the content with the start shown
      {47, 100, 0, 1},
      {10, 100, 0, 0},   // 40 left of the window, not forced
      {10, 100, 1, 1},   // forced
      {47, 100, kAutoScrollNoHorizontal, 0},
      {240, 100, 0, 2},
      {240, 816, 0, 0},  // at the maximum
      {120, 100, 0, 0},  // inside
  };
  for (const Case& c : cases) {
    AutoScroll().direction = 0;
    frame().SetScrollX(c.scrollX);
    Input().mouseX = static_cast<int16_t>(c.mouseX);
    EXPECT_EQ(NeedAutoScroll(c.flags), c.direction) << c.mouseX << " " << c.scrollX << " " << c.flags;
  }
  // Up and down.
  Input().mouseX = 120;
  frame().SetScrollY(10);
  Input().mouseY = 50;
  AutoScroll().direction = 0;
  EXPECT_EQ(NeedAutoScroll(0), 3);
  Input().mouseY = 180;
  AutoScroll().direction = 0;
  EXPECT_EQ(NeedAutoScroll(0), 4);
  // Right after a click, while the mouse still moves: nothing, and no step time.
  ResetAutoScroll();
  Input().mouseX = 47;
  frame().SetScrollX(100);
  Input().moved = 2;
  EXPECT_EQ(NeedAutoScroll(0), 0);
  Input().moved = 0;
  EXPECT_EQ(NeedAutoScroll(0), 1) << "once the mouse rests beyond the edge";
}

// The pane of a split window bounds its auto-scroll; a window of one pane
// takes its whole content, whatever pane state another drawing left.
TEST_F(ScrollingTest, AutoScrollTakesThePaneOnlyInASplitWindow) {
  // Content: rows 17 to 133.
  frame().SetScrollY(10);
  Input().mouseX = 100;
  struct Case {
    bool split;
    int mouseY;
    int direction;
  };
  const Case cases[] = {
      {false, 120, 0},  // inside the content, below the left-over pane
      {false, 133, 0},  // the content's last row
      {false, 134, 4},  // below the content
      {true, 120, 4},   // below the pane of a split window
      {true, 100, 0},   // inside that pane
  };
  for (const Case& c : cases) {
    frame().SetPanes(c.split ? 1 : 0);
    CurrentPane() = PaneState{17, 90};  // a pane ending at y 107
    AutoScroll().direction = 0;
    Input().mouseY = static_cast<int16_t>(c.mouseY);
    EXPECT_EQ(NeedAutoScroll(0), c.direction) << "split " << c.split << " mouse y " << c.mouseY;
  }
  CurrentPane() = PaneState{};
  frame().SetPanes(0);
}

TEST_F(ScrollingTest, AnAutoScrollStepMovesByItsSpeedAndWaits) {
  frame().SetScrollX(400);
  Input().mouseX = 184 + 19;  // 20 pixels beyond the right edge (183)
  Input().mouseY = 60;
  AutoScroll().direction = 0;
  ASSERT_EQ(NeedAutoScroll(0), 2);
  EXPECT_TRUE(AutoScrollStep());
  EXPECT_EQ(AutoScroll().movedX, 81);
  EXPECT_EQ(frame().ScrollX(), 481);
  EXPECT_EQ(AutoScroll().nextTick, TickCount() + 8);
  EXPECT_EQ(NeedAutoScroll(0), 0) << "before the step time";
  // Near the end only what is left is moved.
  frame().SetScrollX(800);
  AutoScroll().nextTick = 0;
  ASSERT_EQ(NeedAutoScroll(0), 2);
  EXPECT_TRUE(AutoScrollStep());
  EXPECT_EQ(AutoScroll().movedX, 16);
  EXPECT_EQ(frame().ScrollX(), 816);
}


TEST_F(ScrollingTest, AFrameBarDrawnBeforeItsThumbIsKnownTakesTheRangesThumb) {
  // 184 x 117 visible of 1000 x 2000: thumbs 184 x 152 / 1000 and 16.
  struct Case {
    SpecItem* bar;
    uint8_t* (EditorWindowRef::*position)() const;
    int w, h;
    int16_t thumb;
  };
  const Case cases[] = {{FrameHScrollBarItem(), &EditorWindowRef::ScrollXField, 184, 16, 27},
                        {FrameVScrollBarItem(), &EditorWindowRef::ScrollYField, 16, 117, 16}};
  for (const Case& c : cases) {
    frame().SetHThumb(0);
    frame().SetVThumb(0);
    ForgetScrollRangeWindow();
    Walk().w = static_cast<int16_t>(c.w);
    Walk().h = static_cast<int16_t>(c.h);
    DrawSpecEnd(c.bar, 0, 0, (frame().*c.position)());
    const int16_t thumb = c.bar == FrameHScrollBarItem() ? frame().HThumb() : frame().VThumb();
    EXPECT_EQ(thumb, c.thumb) << c.w;
    EXPECT_EQ(ScrollRangeWindow(), window()) << "the ranges were brought up to date";
  }
}

TEST_F(ScrollingTest, TheFrameDrawsItsBarsWithTheRangesThumbsOnceTheyAreUnknown) {
  // 184 x 117 visible of 1000 x 2000: thumbs 184 x 152 / 1000 = 27 and 16.
  struct Case {
    int16_t hThumb, vThumb;  // before the drawing (0: not yet computed)
    int16_t wantH, wantV;
  };
  const Case cases[] = {{0, 0, 27, 16}, {0, 40, 27, 16}, {50, 0, 27, 16}, {50, 40, 50, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hThumb << " " << c.vThumb);
    frame().SetHThumb(c.hThumb);
    frame().SetVThumb(c.vThumb);
    ForgetScrollRangeWindow();
    Clear();
    Walk().drawing = 1;
    Walk().mode = WALK_DRAW;
    RedrawParts() = kFullFrameRedraw;
    DrawScrollBars(window(), 0, 0);
    Walk().drawing = 0;
    RedrawParts() = 1;
    EXPECT_EQ(frame().HThumb(), c.wantH);
    EXPECT_EQ(frame().VThumb(), c.wantV);
    EXPECT_GT(InkIn(0, 134, 184, 16), 0) << "the horizontal bar is drawn";
  }
}

}  // namespace
}  // namespace orvandel::testing
