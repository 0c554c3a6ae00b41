// The zoom: the step ranges by window type, the clamp, the anchors of the
// horizontal zoom (selection, song position, the left edge, a given x) and
// of the vertical one (the row at the top, the selected Launch's row), the
// key commands through the frame's controls, the magnifier's history and
// the span-to-step searches.
#include "editors/common/zoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editors/common/arrange_rows.h"
#include "editors/common/position_follow.h"
#include "editors/common/time_axis.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/key_command_routines.h"
#include "platform/window_types.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/song_header.h"
#include "tests/editors/zoom_test_support.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

TEST_F(ZoomTest, ClampZoomStepAddsASignedByteOrStores) {
  struct Case {
    bool relative;
    int least, most, start, value, want;
    bool changed;
  };
  const Case cases[] = {
      {true, 0, 21, 10, 1, 11, true},    {true, 0, 21, 10, 0xFF, 9, true},  // 0xFF is -1
      {true, 0, 21, 21, 1, 21, false},   {true, 0, 21, 0, -1, 0, false},
      {true, 5, 12, 5, -3, 5, false},    {false, 5, 12, 8, 40, 12, true},
      {false, 0, 30, 7, 7, 7, false},    {false, 0, 3, 2, 0, 0, true},
  };
  for (const Case& c : cases) {
    uint8_t step = static_cast<uint8_t>(c.start);
    EXPECT_EQ(ClampZoomStep(c.relative, c.least, c.most, &step, c.value), c.changed) << c.start << " " << c.value;
    EXPECT_EQ(step, c.want) << c.start << " " << c.value;
  }
}

// Every window type's steps stop at its range's ends, both axes.
TEST_F(ZoomTest, StepsAreClampedToTheRangeOfTheWindowType) {
  struct Case {
    uint16_t type;
    int leastV, mostV, mostH;
  };
  const Case cases[] = {{5, 0, 2, 21},       {4115, 0, 2, 21},   {8321, 0, 9, 21},     {8331, 0, 9, 21},
                        {4182, 0, 64, 21},   {WT_MIXER, 0, 3, 3}, {WT_MATRIX, 5, 12, 21}, {WT_SCORE, 0, 10, 21},
                        {WT_ARRANGE, 0, 30, 21}, {WT_HYPER, 0, 30, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TestEditorWindow window(-1, c.type);
    Shape(window.address(), 1, 1);
    EditorWindowRef w(window.address());
    EXPECT_TRUE(ZoomVertical(window.address(), false, 100));
    EXPECT_EQ(w.ZoomV(), c.mostV);
    EXPECT_FALSE(ZoomVertical(window.address(), true, 1)) << "already at the top of the range";
    ZoomVertical(window.address(), false, 0);
    EXPECT_EQ(w.ZoomV(), c.leastV);
    EXPECT_FALSE(ZoomVertical(window.address(), true, -1));
    ZoomHorizontal(window.address(), false, 100);
    EXPECT_EQ(w.ZoomH(), c.mostH);
    EXPECT_FALSE(ZoomHorizontal(window.address(), true, 1));
  }
  // The matrix by its zoom step: stops at 5 and 12.
  TestEditorWindow matrix(-1, WT_MATRIX);
  Shape(matrix.address(), 10, 11);
  StepWindowZoom(matrix.address(), 1, 2);
  StepWindowZoom(matrix.address(), 1, 2);
  EXPECT_EQ(EditorWindowRef(matrix.address()).ZoomV(), 12);
  for (int i = 0; i < 10; ++i) StepWindowZoom(matrix.address(), -1, 2);
  EXPECT_EQ(EditorWindowRef(matrix.address()).ZoomV(), 5);
}

// The anchor keeps its position at the same x across a zoom in and out.
TEST_F(ZoomTest, TheHorizontalAnchorKeepsItsPositionAtTheSameX) {
  struct Case {
    const char* name;
    bool selected;
    int noteX;       // the note's x at zoom 10, scroll 0
    int songX;       // the song position's x (none: -1)
    int32_t scroll;  // before the zoom
    int wantX;       // the window x that keeps its position
  };
  // Origin: left header 0 + list 0 + 10.  Zoom 10: 48 ticks per pixel.
  const Case cases[] = {
      {"the selected note", true, 300, 500, 0, 300},
      {"a selected note near the right edge: the left edge", true, 770, -1, 0, 10},
      {"the song position", false, 300, 400, 0, 400},
      {"the song position off screen: the left edge", false, 300, 1200, 0, 10},
      {"the song position left of the origin", false, 300, 200, 400, 10},
      {"the song position 1 pixel from the right edge", false, 300, 799, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t notePos = kZBar1 + (c.noteX - 10) * 48 * 256;
    int32_t seq = NewSeqWith({Note(notePos, 60, 90, c.selected), Length(0x1000)});
    TestEditorWindow window(static_cast<int16_t>(seq), WT_MATRIX);
    Shape(window.address(), 10, 8);
    SongHeaderRef(song).SetPosition(WindowSeqStartOf(window.address()) + kZBar1 + (c.songX - 10) * 48 * 256);
    EditorWindowRef(window.address()).SetScrollX(c.scroll);
    const int32_t kept = At(window.address(), c.wantX);
    // Zooming out far enough would put the anchor left of the origin
    // (the scroll stops at 0): these steps keep it reachable.
    for (int value : {-1, -3, 2, 1}) {
      EXPECT_TRUE(ZoomHorizontal(window.address(), true, value)) << value;
      EXPECT_EQ(At(window.address(), c.wantX), kept) << value;
      if (c.wantX != 10) {
        EXPECT_EQ(PositionToX(window.address(), kept), c.wantX) << value;
      }
    }
  }
}

TEST_F(ZoomTest, AGivenAnchorStaysAtItsAnchorAtXOrAtTheOrigin) {
  TestEditorWindow window(-1, kWindowTypeTimeAxis | 40);
  Shape(window.address(), 12, 8);
  EditorWindowRef(window.address()).SetLeftHeaderWidth(30);
  const int32_t at250 = At(window.address(), 250);
  EXPECT_TRUE(ZoomHorizontal(window.address(), false, 6, 250, 500));
  EXPECT_EQ(At(window.address(), 500), at250) << "the position at 250 is at 500 now";
  const int32_t at604 = At(window.address(), 604);
  EXPECT_TRUE(ZoomHorizontal(window.address(), false, 9, 604));
  EXPECT_EQ(At(window.address(), 40), at604) << "the origin: 30 + 0 + 10";
  // The scroll never goes below 0: bar 1 at the origin stays there.
  EXPECT_TRUE(ZoomHorizontal(window.address(), false, 20, 40, 300));
  EXPECT_EQ(EditorWindowRef(window.address()).ScrollX(), 0);
  EXPECT_FALSE(ZoomHorizontal(window.address(), false, 20, 40, 300)) << "no change";
}

TEST_F(ZoomTest, TheVerticalZoomKeepsTheRowAtTheTopOrTheSelectedLaunchsRow) {
  const int32_t folder = NewFolder(12);
  TestEditorWindow window(static_cast<int16_t>(folder), WT_ARRANGE);
  EditorWindowRef w(window.address());
  Shape(window.address(), 10, 13);  // track height 17
  FrameRect content;
  GetContentRect(window.address(), &content, kContentKeepTopRuler);
  const int top = content.y + 20;
  // Row 5 (index 4) at the top.
  w.SetScrollY(4 * 17);
  EXPECT_TRUE(ZoomVertical(window.address(), true, 5));  // step 18: 27 pixels
  EXPECT_EQ(w.ScrollY(), 4 * 27);
  // A selected Launch on track 7: its row stays where it was.
  const int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  Ptr32 launch = CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset() + kZBar, seq, 7, false);
  ASSERT_NE(launch, 0u);
  SetCellSelected(launch, true);
  const int rowTop = top - w.ScrollY() + 6 * 27;
  EXPECT_TRUE(ZoomVertical(window.address(), true, -2));  // step 16: 19 pixels
  EXPECT_EQ(top - w.ScrollY() + 6 * ArrangeTrackHeight(16), rowTop);
  // A given anchor: the row under it stays under it.
  const int anchor = top + 3 * 19;  // row index 3 + scroll rows
  const int64_t index = (19 / 2 + w.ScrollY() + anchor - top) / 19;
  EXPECT_TRUE(ZoomVertical(window.address(), false, 20, anchor));  // 32 pixels
  EXPECT_EQ(w.ScrollY() + anchor - top, index * 32);
}

TEST_F(ZoomTest, ZoomStepZoomsInWithASmallerTicksPerPixelIndex) {
  TestEditorWindow window(-1, kWindowTypeTimeAxis | 40);
  Shape(window.address(), 10, 8);
  EditorFrameRef w(window.address());
  w.SetVThumb(55);
  StepWindowZoom(window.address(), 1, 3);
  EXPECT_EQ(w.ZoomH(), 9);
  EXPECT_EQ(w.ZoomV(), 9);
  EXPECT_EQ(w.VThumb(), 0) << "the cached scroll-bar words go";
  StepWindowZoom(window.address(), -2, 1);
  EXPECT_EQ(w.ZoomH(), 11);
  EXPECT_EQ(w.ZoomV(), 9);
}

// After a zoom the window follows the song position again: its line's
// place (hidden, the window is the one being positioned meanwhile) moves
// to the song position; a window whose line is shown keeps it.
TEST_F(ZoomTest, AfterAZoomTheWindowsLineFollowsTheSongPosition) {
  TestEditorWindow window(static_cast<int16_t>(root), WT_ARRANGE);
  Shape(window.address(), 10, 8);
  EditorFrameRef w(window.address());
  w.SetCachedWidth(5000);
  SongHeaderRef(song).SetPosition(kZBar1 + 2 * kZBar);
  ASSERT_FALSE(w.PositionLineShown());
  w.SetPositionLineX(0);
  const int32_t x = SongPositionLineX(window.address(), kZBar1 + 2 * kZBar);
  ASSERT_GT(x, 0);
  SetCurrentEditorWindow(0);
  StepWindowZoom(window.address(), 1, 2);
  EXPECT_EQ(w.ZoomV(), 9);
  EXPECT_EQ(w.PositionLineX(), x) << "the line's place follows the song position";
  EXPECT_FALSE(w.PositionLineShown()) << "not drawn in the window being positioned";
  EXPECT_EQ(CurrentEditorWindow(), 0u) << "the current window as it was";
  // Shown: the zoom leaves the line where it stands.
  w.SetPositionLineX(123);
  w.SetPositionLineShown(1);
  StepWindowZoom(window.address(), 1, 2);
  EXPECT_EQ(w.ZoomV(), 10);
  EXPECT_EQ(w.PositionLineX(), 123);
}

// Keys 41-44 click the current window's controls; a window without them
// does nothing.
TEST_F(ZoomTest, TheZoomKeysClickTheControlsOfTheCurrentWindow) {
  TestEditorWindow window(-1, kWindowTypeTimeAxis | 40);
  Shape(window.address(), 10, 8);
  EditorFrameRef w(window.address());
  SetCurrentEditorWindow(window.address());
  w.SetFrameFlags(kFrameHScrollBar | kFrameVScrollBar | kFrameHZoom | kFrameVZoom);
  Input() = InputState{};
  struct Case {
    int code, wantH, wantV;
  };
  const Case cases[] = {{0, 11, 8}, {1, 10, 8}, {1, 9, 8}, {2, 9, 7}, {3, 9, 8}, {3, 9, 9}};
  for (const Case& c : cases) {
    ViewKeyCommand(c.code);
    EXPECT_EQ(w.ZoomH(), c.wantH) << c.code;
    EXPECT_EQ(w.ZoomV(), c.wantV) << c.code;
  }
  EXPECT_EQ(Input().mouseX, 0) << "the mouse is put back";
  w.SetFrameFlags(kFrameHScrollBar | kFrameVScrollBar);
  EXPECT_FALSE(ZoomKeyCommand(1));
  EXPECT_FALSE(ZoomKeyCommand(3));
  EXPECT_EQ(w.ZoomH(), 9);
  EXPECT_EQ(w.ZoomV(), 9);
}

TEST_F(ZoomTest, TheMagnifierKeepsTenStepsBackPerWindowType) {
  const int32_t folder = NewFolder(8);
  TestEditorWindow arrange(static_cast<int16_t>(folder), WT_ARRANGE);
  EditorWindowRef w(arrange.address());
  Shape(arrange.address(), 21, 2);
  // Eleven zooms: each drag 200 pixels wide at the window's origin.
  std::vector<ZoomHistoryEntry> seen;
  for (int i = 0; i < 11; ++i) {
    w.SetZoomH(static_cast<uint8_t>(21 - i));
    w.SetScrollX(i);
    seen.push_back({w.ScrollX(), w.ScrollY(), w.ZoomH(), w.ZoomV()});
    ZoomToRectangle(arrange.address(), FrameRect{10, 60, 200, 10});
  }
  const ZoomHistory& h = MagnifierHistory();
  EXPECT_EQ(h.windowType, WT_ARRANGE);
  ASSERT_EQ(h.count, 10);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(h.entries[i], seen[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(h.entries[9], seen[10]) << "the eleventh replaced the tenth";
  // A 15-pixel drag is a click: one step back.
  ZoomToRectangle(arrange.address(), FrameRect{30, 60, 15, 15});
  EXPECT_EQ(h.count, 9);
  EXPECT_EQ(w.ZoomH(), seen[10].zoomH);
  EXPECT_EQ(w.ScrollX(), seen[10].scrollX);
  ZoomToRectangle(arrange.address(), FrameRect{30, 60, 3, 3});
  EXPECT_EQ(w.ZoomH(), seen[8].zoomH);
  EXPECT_EQ(w.ScrollX(), seen[8].scrollX);
  // A zoom in the matrix forgets the arrange's history; a click in the
  // arrange then finds nothing to go back to.
  TestEditorWindow matrix(-1, WT_MATRIX);
  Shape(matrix.address(), 12, 8);
  ZoomToRectangle(matrix.address(), FrameRect{50, 60, 100, 100});
  EXPECT_EQ(h.windowType, WT_MATRIX);
  EXPECT_EQ(h.count, 1);
  const uint8_t zoom = w.ZoomH();
  ZoomToRectangle(arrange.address(), FrameRect{30, 60, 2, 2});
  EXPECT_EQ(w.ZoomH(), zoom);
  EXPECT_EQ(h.count, 1);
}

TEST_F(ZoomTest, TheMagnifierZoomsSoThatTheDragFillsTheWindow) {
  const int32_t folder = NewFolder(20);
  TestEditorWindow arrange(static_cast<int16_t>(folder), WT_ARRANGE);
  EditorWindowRef w(arrange.address());
  Shape(arrange.address(), 15, 13);  // 240 ticks per pixel, rows of 17
  FrameRect content;
  GetContentRect(arrange.address(), &content, 0);
  const int32_t left = At(arrange.address(), 110);
  const int32_t span = At(arrange.address(), 310) - left;
  ZoomToRectangle(arrange.address(), FrameRect{110, 100, 200, 10});
  EXPECT_EQ(w.ZoomH(), ZoomForSpan(content.w, span));
  EXPECT_LT(w.ZoomH(), 15);
  EXPECT_EQ(At(arrange.address(), 10), left) << "the drag's left edge at the origin";
  EXPECT_EQ(w.ZoomV(), 13) << "10 pixels high: no vertical zoom";
  ZoomToRectangle(arrange.address(), FrameRect{110, 100, 10, 40});
  EXPECT_EQ(w.ZoomV(), TrackHeightForSpan(content.h, 40 * 1000 / 17, 0));
}

// The magnifier tool: a band dragged with the mouse zooms in, a click on
// the same window steps back.
TEST_F(ZoomTest, TheMagnifierToolDragsABandAndZoomsToIt) {
  const int32_t folder = NewFolder(8);
  TestEditorWindow arrange(static_cast<int16_t>(folder), WT_ARRANGE);
  EditorWindowRef w(arrange.address());
  Shape(arrange.address(), 15, 13);
  static int polls;
  polls = 0;
  SetMousePollRoutine([](InputState& s) {
    ++polls;
    s.mouseX = static_cast<int16_t>(std::min(110 + 40 * polls, 310));
    s.mouseY = 100;
    s.buttons = polls <= 6 ? kButtonLeft : 0;
  });
  Input().mouseX = 110;
  Input().mouseY = 100;
  Input().buttons = kButtonLeft;
  const int32_t left = At(arrange.address(), 110);
  MagnifierDrag(arrange.address());
  EXPECT_EQ(MagnifierHistory().count, 1);
  EXPECT_LT(w.ZoomH(), 15);
  EXPECT_EQ(At(arrange.address(), 10), left);
  polls = 100;  // released at once: a click
  Input().buttons = kButtonLeft;
  MagnifierDrag(arrange.address());
  SetMousePollRoutine(nullptr);
  EXPECT_EQ(w.ZoomH(), 15);
  EXPECT_EQ(MagnifierHistory().count, 0);
}

TEST_F(ZoomTest, SpansGiveTheirSteps) {
  struct Span {
    int32_t width, span;
    int want;
  };
  // (span >> 8) / ticks per pixel < width.
  const Span spans[] = {{100, 99 * 256, 0},     {100, 100 * 256, 1},    {100, 4 * 256 * 100 - 1, 3},
                        {100, 1920 * 256 * 200, 21}, {500, 1280 * 256 * 499, 20}, {1, 0, 0}};
  for (const Span& s : spans) EXPECT_EQ(ZoomForSpan(s.width, s.span), s.want) << s.width << " " << s.span;
  // visible x 1000 < dragged x (extra + height i) first at i: i - 1.
  EXPECT_EQ(TrackHeightForSpan(100, 30000, 0), 0) << "the first height is above already";
  EXPECT_EQ(TrackHeightForSpan(100, 1000, 0), 25) << "130 is the first height above 100: the step before it";
  EXPECT_EQ(TrackHeightForSpan(340, 20000, 0), 13) << "18 x 20000 above 340000 first";
  EXPECT_EQ(TrackHeightForSpan(100, 100, 0), 32);
  EXPECT_EQ(TrackHeightForSpan(100, 5000, 2), 14) << "(2 + 19) x 5000 above 100000 first";
}

}  // namespace
}  // namespace orvandel::testing
