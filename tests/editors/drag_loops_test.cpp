// The frame's two drag loops driven by scripted mouse input: the rubber
// band (it follows the mouse, is erased at the end, moves with the content
// while it auto-scrolls, keeps or drops the catch) and hand scrolling (its
// direct and slow modes, the limits of the ranges, the direction cursors and
// the end of the loop), and the direction cursors as loadable resources.
#include <gtest/gtest.h>

#include <vector>

#include "forms/auto_scroll.h"
#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/hand_scroll.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/rubber_band.h"
#include "forms/scrolling.h"
#include "host/gdi/cursor.h"
#include "host/gdi/icon.h"
#include "platform/cursors.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "platform/window_helpers.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

// One poll of the scripted mouse.
struct Step {
  uint16_t buttons;
  int16_t x, y;
  uint16_t modifiers = 0;
};

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  int extra = 0;  // polls after the script: they alternate press and release
  void (*observe)() = nullptr;
};
Script script;

void ScriptedPoll(InputState& in) {
  if (script.observe) script.observe();
  if (script.next < script.steps.size()) {
    const Step& s = script.steps[script.next++];
    in.moved = (s.x != in.mouseX || s.y != in.mouseY) ? 1 : 0;
    in.buttons = s.buttons;
    in.mouseX = s.x;
    in.mouseY = s.y;
    in.modifiers = s.modifiers;
    return;
  }
  in.moved = 0;
  in.buttons = (script.extra++ % 2) ? 0 : kButtonLeft;
  if (script.extra > 20) in.buttons = 0;
}

class DragLoopTest : public WidgetTest {
 public:
  // For the poll observers.
  static std::string Shot(int x, int y, int w, int h) { return Snapshot(x, y, w, h); }

 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetEditorFrameForTesting();
    ResetScrollingForTesting();
    ResetFrameEditorCallsForTesting();
    ResetAutoScroll();
    RubberBand() = RubberBandState{};
    Preferences().SetDisplayOptions(0x08);
    // 200 x 150 with title and both bars: the content is x 0-183, y 17-133.
    frame().SetBoxX(0);
    frame().SetBoxY(0);
    frame().SetWidth(200);
    frame().SetHeight(150);
    frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent);
    frame().SetCachedWidth(1000);
    frame().SetCachedHeight(2000);
    Walk().currentWindow = window();
    Input() = InputState{};
    Input().mouseDownTick = static_cast<int32_t>(TickCount());
    script = Script{};
    SetMousePollRoutine(ScriptedPoll);
    Clear();
  }
  void TearDown() override {
    Walk().currentWindow = 0;  // the window goes with the fixture
    SetMousePollRoutine(nullptr);
    script = Script{};
    ClearUpdateRegion();
    ResetScrollingForTesting();
    ResetEditorFrameForTesting();
    Input() = InputState{};
    Preferences().SetDisplayOptions(0);
    WidgetTest::TearDown();
  }
  // The mouse pressed at x, y.
  static void PressAt(int16_t x, int16_t y, uint16_t buttons = kButtonLeft) {
    Input().buttons = buttons;
    Input().mouseX = x;
    Input().mouseY = y;
    Input().moved = 1;
  }
  bool CatchOn() const { return (frame().ViewByte(4) & 0x01) != 0; }
  EditorFrameRef frame() const { return EditorFrameRef(window_.address()); }
  EditorWindowPtr window() const { return window_.address(); }

  // The event list's type bits without being a list window: the frame's
  // own vertical limits apply (a list window sets them in rows).
  TestEditorWindow window_{1, 0x2082};
};

// ---- the rubber band --------------------------------------------------------------

std::vector<BandRect> told;
std::vector<BandPoint> toldStart;
std::string beforeBand;
bool drawnWhileTold = true;

void NoteBand(RubberBandState& band) {
  told.push_back(band.current);
  toldStart.push_back(band.start);
  // The band is on the screen whenever the routine is told.
  drawnWhileTold = drawnWhileTold && DragLoopTest::Shot(0, 0, 200, 150) != beforeBand;
  if (band.current.bottomRight.x - band.current.topLeft.x > 30) band.result = 5;
}

TEST_F(DragLoopTest, TheBandFollowsTheMouseAndIsGoneAtTheEnd) {
  told.clear();
  toldStart.clear();
  drawnWhileTold = true;
  frame().SetViewByte(4, 0x01);
  beforeBand = Snapshot(0, 0, 200, 150);
  PressAt(40, 40);
  script.steps = {{kButtonLeft, 60, 70}, {kButtonLeft, 80, 90}, {kButtonLeft, 80, 90}, {kButtonLeft, 30, 50},
                  {0, 30, 50}};
  EXPECT_EQ(TrackRubberBand(NoteBand, 77), 5) << "the routine's result";
  EXPECT_EQ(RubberBand().parameter, 77);
  struct Want {
    int left, top, right, bottom;
  };
  const Want want[] = {{40, 40, 60, 70}, {40, 40, 80, 90}, {30, 40, 40, 50}};
  ASSERT_EQ(told.size(), 3u) << "told at each change only (the resting pass changes nothing)";
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(told[i].topLeft.x, want[i].left) << i;
    EXPECT_EQ(told[i].topLeft.y, want[i].top) << i;
    EXPECT_EQ(told[i].bottomRight.x, want[i].right) << i;
    EXPECT_EQ(told[i].bottomRight.y, want[i].bottom) << i;
  }
  EXPECT_TRUE(drawnWhileTold);
  EXPECT_EQ(Snapshot(0, 0, 200, 150), beforeBand) << "every band drawn was erased";
  EXPECT_TRUE(CatchOn()) << "a short drag that did not scroll keeps the catch";
  EXPECT_EQ(CaptureCount(), 0);
}

TEST_F(DragLoopTest, ABandHeldLongOrInAWindowWithTheViewBitDropsTheCatchForTheDrag) {
  struct Case {
    uint8_t viewByte3;
    int heldTicks;
  };
  const Case cases[] = {{0x40, 0}, {0x00, 41}};
  for (const Case& c : cases) {
    frame().SetViewByte(4, 0x01);
    frame().SetViewByte(3, c.viewByte3);
    Input() = InputState{};
    Input().mouseDownTick = static_cast<int32_t>(TickCount()) - c.heldTicks;
    PressAt(40, 40);
    script = Script{};
    bool offDuring = false;
    static bool* off;
    static EditorFrameRef* ref;
    EditorFrameRef f = frame();
    off = &offDuring;
    ref = &f;
    script.observe = [] { *off = *off || (ref->ViewByte(4) & 0x01) == 0; };
    script.steps = {{kButtonLeft, 50, 50}, {kButtonLeft, 60, 60}, {0, 60, 60}};
    TrackRubberBand(nullptr, 0);
    EXPECT_TRUE(offDuring) << int(c.viewByte3) << " " << c.heldTicks;
    EXPECT_TRUE(CatchOn()) << "restored at the end";
  }
}

TEST_F(DragLoopTest, TheBandMovesWithTheContentWhileItAutoScrolls) {
  told.clear();
  toldStart.clear();
  drawnWhileTold = true;
  beforeBand = Snapshot(0, 0, 200, 150);
  frame().SetViewByte(4, 0x01);
  frame().SetScrollX(400);
  AutoScroll().direction = 2;  // left from an earlier drag: the new band starts afresh
  PressAt(100, 60);
  // Out past the right edge (183) by 7 pixels, moving: no scroll right
  // after the click; then resting there: one step of 4 pixels.
  script.steps = {{kButtonLeft, 190, 60}, {kButtonLeft, 190, 60}, {0, 190, 60}};
  TrackRubberBand(NoteBand, 0);
  EXPECT_EQ(frame().ScrollX(), 404);
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(toldStart.front().x, 100) << "before the step";
  EXPECT_EQ(toldStart.back().x, 96) << "the start point moved with the content";
  EXPECT_EQ(RubberBand().current.topLeft.x, 96);
  EXPECT_EQ(RubberBand().current.bottomRight.x, 190);
  EXPECT_TRUE(drawnWhileTold);
  EXPECT_EQ(CountColour(0, 17, 184, 117, 0x00FFFFFFu), 184 * 117) << "the band was erased across the scroll";
  EXPECT_FALSE(CatchOn()) << "catch stays off after a band that scrolled";
}

// ---- hand scrolling ---------------------------------------------------------------

std::vector<uint32_t> cursorsSeen;
void NoteCursor() { cursorsSeen.push_back(CurrentCursorShape()); }

// Scales of a drag over this window (200 x 150, thumbs 27 and 16):
// horizontal 816 / (200 - 27 - 16), vertical 1883 / (150 - 16 - 32).
TEST_F(DragLoopTest, ADirectDragMovesThroughTheDocumentWithinTheRanges) {
  struct Case {
    int32_t fromX, fromY;
    int16_t mouseDx, mouseDy;
    int32_t toX, toY;
    uint32_t cursor;
  };
  const Case cases[] = {
      {0, 0, 10, 0, 51, 0, 305},          // 10 x 816 / 157
      {0, 0, -10, 0, 0, 0, 302},          // already at the left end: idle
      {0, 0, 0, 10, 0, 184, 307},         // 10 x 1883 / 102
      {816, 1883, -10, -10, 765, 1699, 303},
      {0, 0, 20, 5, 103, 92, 306},        // each axis less than twice the other
      {0, 1883, -20, 5, 0, 1883, 302},    // both at their limits
      {800, 0, 10, 0, 816, 0, 305},       // only what is left
  };
  for (const Case& c : cases) {
    frame().SetScrollX(c.fromX);
    frame().SetScrollY(c.fromY);
    cursorsSeen.clear();
    script = Script{};
    script.observe = NoteCursor;
    PressAt(100, 60);
    script.steps = {{kButtonLeft, static_cast<int16_t>(100 + c.mouseDx), static_cast<int16_t>(60 + c.mouseDy)},
                    {kButtonLeft, static_cast<int16_t>(100 + c.mouseDx), static_cast<int16_t>(60 + c.mouseDy)},
                    {0, static_cast<int16_t>(100 + c.mouseDx), static_cast<int16_t>(60 + c.mouseDy)}};
    HandScroll();
    EXPECT_EQ(frame().ScrollX(), c.toX) << c.mouseDx << "," << c.mouseDy;
    EXPECT_EQ(frame().ScrollY(), c.toY) << c.mouseDx << "," << c.mouseDy;
    ASSERT_GE(cursorsSeen.size(), 2u);
    EXPECT_EQ(cursorsSeen[0], 302u) << "idle, both axes";
    EXPECT_EQ(cursorsSeen[1], c.cursor) << c.mouseDx << "," << c.mouseDy;
    EXPECT_EQ(CurrentCursorShape(), 0u) << "reset at the end";
    EXPECT_EQ(script.extra, 0) << "the release after the movement ended the loop";
    EXPECT_EQ(CaptureCount(), 0);
  }
}

std::string imageBox;
bool imageSeen = false;
void NoteImage() {
  // The image is drawn at the mouse (120, 60) less 14.
  imageSeen = imageSeen || DragLoopTest::Shot(106, 46, 28, 28) != imageBox;
}

TEST_F(DragLoopTest, AClickWithoutMovementKeepsScrollingWithTheMouseUntilTheNextPress) {
  imageBox = Snapshot(106, 46, 28, 28);
  imageSeen = false;
  script.observe = NoteImage;
  PressAt(100, 60);
  // Released where it was pressed; then the mouse rests 20 pixels right of
  // the start for three passes: half the distance each pass; then a press.
  script.steps = {{0, 100, 60}, {0, 120, 60}, {0, 120, 60}, {0, 120, 60}, {kButtonLeft, 120, 60}};
  HandScroll();
  EXPECT_EQ(frame().ScrollX(), 30);
  EXPECT_EQ(frame().ScrollY(), 0);
  EXPECT_EQ(script.next, script.steps.size()) << "the press ended it";
  EXPECT_EQ(script.extra, 0);
  EXPECT_TRUE(imageSeen) << "the image follows the mouse in slow mode";
  EXPECT_EQ(CountColour(0, 17, 184, 117, 0x00FFFFFFu), 184 * 117) << "the image is removed";

}

TEST_F(DragLoopTest, ShiftScrollsSlowlyAndAWindowWithNothingToMoveDoesNothing) {
  PressAt(100, 60);
  script.steps = {{kButtonLeft, 100, 70, kModShift}, {kButtonLeft, 100, 70, kModShift}, {0, 100, 70}};
  HandScroll();
  EXPECT_EQ(frame().ScrollY(), 10) << "half of 10, twice; the start point stays";
  // A document smaller than the window: no axis can move.
  frame().SetCachedWidth(50);
  frame().SetCachedHeight(50);
  frame().SetScrollX(0);
  frame().SetScrollY(0);
  script = Script{};
  script.steps = {{kButtonLeft, 150, 90}, {0, 150, 90}};
  HandScroll();
  EXPECT_EQ(script.next, 0u) << "no poll at all";
  // Without a horizontal bar only the vertical axis moves and the total of
  // the missing axis is 1.
  frame().SetCachedHeight(2000);
  frame().SetFrameFlags(kFrameTitleBar | kFrameVScrollBar | kFrameCachedExtent);
  frame().SetHTotal(500);
  cursorsSeen.clear();
  script = Script{};
  script.observe = NoteCursor;
  PressAt(100, 60);
  script.steps = {{kButtonLeft, 140, 60}, {0, 140, 60}};
  HandScroll();
  EXPECT_EQ(frame().HTotal(), 1);
  EXPECT_EQ(frame().ScrollX(), 0);
  ASSERT_FALSE(cursorsSeen.empty());
  EXPECT_EQ(cursorsSeen[0], 301u) << "idle, vertical only";
}

// ---- the direction cursors ---------------------------------------------------------

TEST_F(DragLoopTest, TheDirectionCursorsAreProgramResources) {
  std::vector<host::IconImage> images;
  for (uint32_t id = 300; id <= 310; ++id) {
    SetCursorShape(id);
    host::IconImage image;
    ASSERT_TRUE(host::GetIconImage(host::GetCursor(), &image)) << id;
    EXPECT_EQ(image.width, 32) << id;
    EXPECT_EQ(image.height, 32) << id;
    EXPECT_FALSE(image.icon) << id;
    for (const host::IconImage& other : images) {
      bool same = true;
      for (int y = 0; y < 32 && same; ++y)
        for (int x = 0; x < 32 && same; ++x) same = other.mask.At(x, y) == image.mask.At(x, y);
      EXPECT_FALSE(same) << id << " differs from the cursors before it";
    }
    images.push_back(image);
  }
  // Cursor 300 as drawn: hot spot 15, 15; row 12 "...ooXo...".
  const host::IconImage& idle = images[0];
  EXPECT_EQ(idle.hotspot.x, 15);
  EXPECT_EQ(idle.hotspot.y, 15);
  EXPECT_NE(idle.mask.At(0, 12) & 0xFFFFFF, 0u) << "transparent";
  EXPECT_EQ(idle.mask.At(5, 12) & 0xFFFFFF, 0u) << "black is opaque";
  EXPECT_EQ(idle.color.At(5, 12) & 0xFFFFFF, 0u) << "black";
  EXPECT_EQ(idle.mask.At(4, 12) & 0xFFFFFF, 0u) << "white is opaque";
  EXPECT_EQ(idle.color.At(4, 12) & 0xFFFFFF, 0xFFFFFFu) << "white";
  SetCursorShape(0);
}

}  // namespace
}  // namespace orvandel::testing
