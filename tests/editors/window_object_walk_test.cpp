// The window object in the form walks: a click walk finds the fields of the
// window's inner form where the scroll puts them and the frame's scroll
// bars with the window's scroll fields as data, a press on a frame button
// runs that button's click, and a drawing walk draws the frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "forms/editor_frame.h"
#include "forms/form_redraw.h"
#include "forms/form_walker.h"
#include "forms/frame_editor_calls.h"
#include "forms/frame_parts.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/pane_scroll.h"
#include "forms/scrolling.h"
#include "host/kernel/clock.h"
#include "host/mem/address_space.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "tests/forms/form_test_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel {
namespace {

using testing::FormTest;

// A click without movement: released at once, then the next press.
int windowPolls = 0;
void ReleaseAtOnce(InputState& in) {
  ++windowPolls;
  in.buttons = windowPolls % 2 == 0 && windowPolls < 10 ? kButtonLeft : 0;
  in.moved = 0;
}

// The button stays down for `heldPolls` polls, then comes up.
int heldPolls = 0;
void HoldForPolls(InputState& in) {
  ++windowPolls;
  in.buttons = windowPolls <= heldPolls ? kButtonLeft : 0;
}

// Every end item a drawing walk meets, with its place, size and data.
struct MetItem {
  SpecItem* item;
  int x, y, w, h;
  DataPtr data;
};
std::vector<MetItem> metItems;
int RecordAndDraw(SpecItem* item, int x, int y, DataPtr data) {
  metItems.push_back({item, x, y, Walk().w, Walk().h, data});
  return DrawSpecEnd(item, x, y, data);
}

class WindowObjectWalkTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    canvas_ = std::make_unique<testing::PortCanvas>(320, 200);
    ResetHitTestingForTesting();
    ResetEditorFrameForTesting();
    ResetScrollingForTesting();
    ResetFrameEditorCallsForTesting();
    Preferences().SetDisplayOptions(0x08);
    EditorFrameRef w(window_.address());
    w.SetBoxX(0);
    w.SetBoxY(0);
    w.SetWidth(200);
    w.SetHeight(150);
    w.SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent);
    w.SetCachedWidth(1000);
    w.SetCachedHeight(1000);
    // The inner form: a number field at (10, 10) of the content.
    SetWindowFrameForms(window_.address(), WindowFrameForms{.inner = placed_.spec()});
    Walk().formRoot = root_.spec();
    FormData() = data_;
    windowPolls = 0;
    heldPolls = 0;
    metItems.clear();
  }
  void TearDown() override {
    // The form and the window go with the fixture.
    Walk().formRoot = nullptr;
    Walk().currentContainer = nullptr;
    Walk().currentItem = nullptr;
    Walk().currentWindow = 0;
    FormData() = nullptr;
    SetMousePollRoutine(nullptr);
    ResetScrollingForTesting();
    ResetEditorFrameForTesting();
    ResetHitTestingForTesting();
    Preferences().SetDisplayOptions(0);
    canvas_.reset();
    FormTest::TearDown();
  }
  static SpecItem* HitAt(int x, int y) {
    Input().mouseX = static_cast<int16_t>(x);
    Input().mouseY = static_cast<int16_t>(y);
    FieldHitStale() = 1;
    return FieldUnderMouse();
  }
  // A press of `buttons` at x, y through the click walk.
  static SpecItem* PressAt(int x, int y, int buttons) {
    Input().eventKind = kEventMousePress;
    Input().buttons = static_cast<uint8_t>(buttons);
    SpecItem* hit = HitAt(x, y);
    Input().eventKind = 0;
    return hit;
  }
  EditorFrameRef frame() const { return EditorFrameRef(window_.address()); }
  EditorWindowPtr window() const { return window_.address(); }

  std::unique_ptr<testing::PortCanvas> canvas_;
  // The event list's type bits without being a list window: the frame's
  // own vertical limits apply (a list window sets them in rows).
  testing::TestEditorWindow window_{1, 0x2082};
  uint8_t data_[4] = {7, 0, 0, 0};
  ValueItem number_{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 255}};
  PlacementItem placed_{.head = {.item = {kKindPlacement}, .x = 10, .y = 10, .w = 50, .h = 20},
                        .child = number_.spec()};
  WindowObjectItem object_{.window = window_.address()};
  SpecItem* const run_[1] = {object_.spec()};
  ListItem root_{.head = {.item = {kKindList}, .w = 320, .h = 200}, .run = run_};
};

TEST_F(WindowObjectWalkTest, AClickWalkFindsTheContentsFieldsAndTheFrameBars) {
  struct Case {
    int32_t scrollY;
    int x, y;
    SpecItem* want;
    uint8_t* (EditorWindowRef::*field)() const;  // of the window, for the bars
  };
  // The content starts below the 17-pixel title: the field lies at
  // (10, 27) - (60, 47) unscrolled.
  const Case cases[] = {
      {0, 20, 30, number_.spec(), nullptr},
      {0, 20, 20, nullptr, nullptr},
      {10, 20, 20, number_.spec(), nullptr},  // scrolled up by 10
      {10, 20, 45, nullptr, nullptr},
      {0, 100, 140, FrameHScrollBarItem(), &EditorWindowRef::ScrollXField},
      {0, 190, 60, FrameVScrollBarItem(), &EditorWindowRef::ScrollYField},
      {0, 100, 5, nullptr, nullptr},  // the title bar is no field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scrollY << " " << c.x << "," << c.y);
    frame().SetScrollY(c.scrollY);
    EXPECT_EQ(HitAt(c.x, c.y), c.want);
    if (c.want && c.field) {
      EXPECT_EQ(Walk().fieldData, (frame().*c.field)()) << "the window's scroll position";
      EXPECT_EQ(Walk().currentWindow, window());
    } else if (c.want) {
      EXPECT_EQ(Walk().fieldData, data_);
    }
  }
}

TEST_F(WindowObjectWalkTest, APressOnAFrameButtonRunsItsClick) {
  frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent |
                        kFrameHandScroll | kFrameFolder | kFrameSizeBox);
  SetMousePollRoutine(ReleaseAtOnce);
  Input().eventKind = kEventMousePress;
  struct Case {
    int x, y;
    FrameObject object;
    bool taken;
    int polls, folders;
  };
  const Case cases[] = {
      {8, 140, FrameObject::kHandButton, true, 2, 0},   // hand scrolling: to the next press
      {5, 5, FrameObject::kFolderButton, true, 0, 1},
      {100, 5, FrameObject::kTitleBar, false, 0, 0},
      {192, 142, FrameObject::kSizeBox, false, 0, 0},
      {20, 30, FrameObject::kBody, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(FrameObjectAt(window(), 0, 0, c.x, c.y), c.object);
    windowPolls = 0;
    ResetFrameEditorCallsForTesting();
    Input().buttons = kButtonLeft;
    SpecItem* hit = HitAt(c.x, c.y);
    EXPECT_EQ(windowPolls, c.polls);
    EXPECT_EQ(GoToParentFolderCalls(), c.folders);
    if (c.taken) {
      EXPECT_EQ(hit, nullptr) << "the click was the button's";
    }
  }
  // Without a press (a hover or a point test) nothing runs.
  Input().eventKind = 0;
  ResetFrameEditorCallsForTesting();
  HitAt(5, 5);
  EXPECT_EQ(GoToParentFolderCalls(), 0);
  // Without the folder flag the corner is part of the title bar.
  frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar);
  EXPECT_EQ(FrameObjectAt(window(), 0, 0, 5, 5), FrameObject::kTitleBar);
}

TEST_F(WindowObjectWalkTest, ADrawingWalkDrawsTheFrameAndTheContent) {
  canvas_->Fill(0x00FFFFFF);
  Walk().drawing = 1;
  RedrawParts() = kRightButtonRedraw;  // every part of the frame
  Walk().formRoot = root_.spec();
  FormData() = data_;
  WalkCurrentForm(SpecRecursion, DrawSpecEnd, WALK_DRAW);
  RedrawParts() = 1;
  Walk().drawing = 0;
  EXPECT_GT(canvas_->InkIn(1, 1, 198, 15), 0) << "the title bar";
  EXPECT_GT(canvas_->InkIn(0, 134, 184, 16), 0) << "the horizontal bar";
  EXPECT_GT(canvas_->InkIn(184, 17, 16, 117), 0) << "the vertical bar";
  EXPECT_GT(canvas_->InkIn(10, 27, 50, 20), 0) << "the field's value";
  EXPECT_EQ(canvas_->InkIn(70, 60, 100, 60), 0) << "empty content stays white";
}

TEST_F(WindowObjectWalkTest, ASplitWindowOffersEachPanesBarWithThatPanesPosition) {
  // No title: the panes share 134 rows, pane 0 the first 60.
  frame().SetFrameFlags(kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent);
  frame().SetPanes(1);
  frame().SetPaneHeight(0, 60);
  frame().SetPaneHeight(1, 0);
  struct Case {
    int y;
    int pane;
    int32_t maximum;  // the shared bar's range once the click brings it up to date
  };
  const Case cases[] = {{30, 0, 940}, {100, 1, 926}, {59, 0, 940}, {60, 1, 926}, {133, 1, 926}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "y " << c.y);
    EXPECT_EQ(HitAt(190, c.y), FrameVScrollBarItem());
    EXPECT_EQ(Walk().fieldData, PaneScrollData(window(), c.pane));
    Walk().currentItem = FrameVScrollBarItem();
    Walk().currentWindow = window();
    UpdateScrollRangesIfNeeded();
    EXPECT_EQ(reinterpret_cast<const ValueHead*>(FrameVScrollBarItem())->maximum, c.maximum);
  }
  // Not split: one bar with the window's position.
  frame().SetPanes(0);
  EXPECT_EQ(HitAt(190, 100), FrameVScrollBarItem());
  EXPECT_EQ(Walk().fieldData, frame().ScrollYField());
}

TEST_F(WindowObjectWalkTest, TheBodyIsMetFirstOverTheWholeWindow) {
  SpecItem* body = FrameBodyItem();
  ASSERT_EQ(body->flags & 0xFF, kKindColorBox);
  EXPECT_NE(reinterpret_cast<ColorBoxItem*>(body)->click, nullptr) << "the body has its click routine";
  frame().SetBoxX(20);
  frame().SetBoxY(10);
  canvas_->Fill(0x00FFFFFF);
  Walk().drawing = 1;
  RedrawParts() = kRightButtonRedraw;
  WalkCurrentForm(SpecRecursion, RecordAndDraw, WALK_DRAW);
  RedrawParts() = 1;
  Walk().drawing = 0;
  ASSERT_GE(metItems.size(), 2u);
  const MetItem& first = metItems.front();
  EXPECT_EQ(first.item, body);
  EXPECT_EQ(first.x, 20);
  EXPECT_EQ(first.y, 10);
  EXPECT_EQ(first.w, 200);
  EXPECT_EQ(first.h, 150);
  EXPECT_EQ(first.data, host::HostPtr(window()));
  // The content's field comes after it, and the body appears once.
  int bodies = 0, fields = 0;
  for (const MetItem& m : metItems) {
    bodies += m.item == body;
    fields += m.item == number_.spec();
  }
  EXPECT_EQ(bodies, 1);
  EXPECT_EQ(fields, 1);
  EXPECT_EQ(canvas_->InkIn(90, 60, 100, 60), 0) << "the body paints nothing over the content";
}

TEST_F(WindowObjectWalkTest, APressOnTheBodyRemembersTheWindowAndStillFindsTheField) {
  struct Case {
    int x, y;
    bool press;
    bool remembered;
    SpecItem* hit;
  };
  const Case cases[] = {
      {20, 30, true, true, number_.spec()},  // on the content's field
      {20, 20, true, true, nullptr},          // on empty content
      {100, 5, true, false, nullptr},         // the title bar is not the body
      {100, 140, true, false, FrameHScrollBarItem()},
      {20, 30, false, false, number_.spec()},  // a point test is no click
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " press " << c.press);
    ResetEditorFrameForTesting();
    SetWindowFrameForms(window(), WindowFrameForms{.inner = placed_.spec()});
    SpecItem* hit = c.press ? PressAt(c.x, c.y, kButtonLeft) : HitAt(c.x, c.y);
    EXPECT_EQ(hit, c.hit);
    const WindowBodyClick& click = LastWindowBodyClick();
    if (c.remembered) {
      EXPECT_EQ(click.window, window());
      EXPECT_EQ(click.box.w, 200);
      EXPECT_EQ(click.box.h, 150);
      EXPECT_EQ(click.mouseX, c.x);
      EXPECT_EQ(click.mouseY, c.y);
    } else {
      EXPECT_EQ(click.window, 0u);
    }
  }
  // The routine refuses data that is not a window.
  ResetEditorFrameForTesting();
  uint8_t notAWindow[8] = {};
  ClickWindowBody(FrameBodyItem(), 0, 0, notAWindow);
  ClickWindowBody(FrameBodyItem(), 0, 0, nullptr);
  EXPECT_EQ(LastWindowBodyClick().window, 0u);
}

TEST_F(WindowObjectWalkTest, TheTitleBarsRightButtonRedrawsTheWholeWindowObject) {
  frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent |
                        kFrameRightButton);
  EXPECT_EQ(FrameObjectAt(window(), 0, 0, 190, 8), FrameObject::kRightButton);
  struct Case {
    int x, y;
    bool redrawn;
  };
  const Case cases[] = {{190, 8, true}, {184, 2, true}, {150, 8, false}, {20, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    canvas_->Fill(0x00FFFFFF);
    RedrawParts() = 1;
    SpecItem* hit = PressAt(c.x, c.y, kButtonLeft);
    // The redraw puts the title bar and both bars on the white canvas.
    EXPECT_EQ(canvas_->InkIn(1, 1, 150, 15) > 0, c.redrawn) << "title bar";
    EXPECT_EQ(canvas_->InkIn(184, 20, 16, 100) > 0, c.redrawn) << "vertical bar";
    EXPECT_EQ(canvas_->InkIn(0, 134, 184, 16) > 0, c.redrawn) << "horizontal bar";
    EXPECT_EQ(RedrawParts(), 1) << "the mask is given back";
    if (c.redrawn) {
      EXPECT_EQ(hit, nullptr) << "the click was the button's";
    }
  }
}

TEST_F(WindowObjectWalkTest, TheZoomButtonsHalvesGiveTheDirectionAndTheAxes) {
  const FrameRect h{144, 134, 40, 16}, v{184, 94, 16, 40};
  struct Case {
    bool horizontal;
    int x, y;
    bool right;
    int step, axes;
  };
  const Case cases[] = {
      {true, 144, 140, false, -1, 1}, {true, 165, 140, false, -1, 1},  // 21 = half + 1: still out
      {true, 166, 140, false, 1, 1},  {true, 183, 140, false, 1, 1},
      {false, 190, 94, false, -1, 2}, {false, 190, 115, false, -1, 2},
      {false, 190, 116, false, 1, 2}, {false, 190, 133, false, 1, 2},
      {true, 150, 140, true, -1, 3},  {false, 190, 130, true, 1, 3},  // the right button: both axes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.horizontal << " " << c.x << "," << c.y << " right " << c.right);
    const ZoomDirection d = ZoomButtonsDirection(c.horizontal ? h : v, c.horizontal, c.x, c.y, c.right);
    EXPECT_EQ(d.step, c.step);
    EXPECT_EQ(d.axes, c.axes);
  }
}

TEST_F(WindowObjectWalkTest, APressOnAZoomButtonZoomsItsAxisWithinTheTypesRange) {
  frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent | kFrameHZoom |
                        kFrameVZoom);
  // The bars end 40 pixels early: the horizontal pair at (144, 134), the
  // vertical one at (184, 94).
  const FrameLayout l = LayOutFrame(window(), 0, 0);
  ASSERT_EQ(l.hZoom.x, 144);
  ASSERT_EQ(l.vZoom.y, 94);
  SetMousePollRoutine(HoldForPolls);
  struct Case {
    int buttons;
    int x, y;
    uint16_t type;
    uint8_t zoomV;
    uint8_t wantH, wantV;
  };
  const Case cases[] = {
      {kButtonLeft, 150, 140, 8321, 8, 6, 8},  // horizontal out: a larger ticks-per-pixel index
      {kButtonLeft, 175, 140, 8321, 8, 4, 8},  // horizontal in
      {kButtonLeft, 190, 100, 8321, 8, 5, 7},  // vertical out
      {kButtonLeft, 190, 125, 8321, 8, 5, 9},  // vertical in
      {kButtonLeft, 190, 125, 8321, 9, 5, 9},  // an event list stops at 9
      {kButtonLeft, 190, 100, 28738, 5, 5, 5},  // the matrix stops at 5
      {kButtonLeft, 190, 125, 28738, 12, 5, 12},
      {kButtonRight, 175, 140, 8321, 8, 4, 9},  // the right button zooms both axes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " type " << c.type << " buttons " << c.buttons);
    frame().SetType(c.type);
    frame().SetZoomH(5);
    frame().SetZoomV(c.zoomV);
    frame().SetVThumb(99);
    windowPolls = 0;
    heldPolls = 0;
    Input().mouseDownTick = static_cast<int32_t>(TickCount());
    SpecItem* hit = PressAt(c.x, c.y, c.buttons);
    EXPECT_EQ(hit, nullptr) << "the click was the zoom button's";
    EXPECT_EQ(frame().ZoomH(), c.wantH);
    EXPECT_EQ(frame().ZoomV(), c.wantV);
    // A change drops the cached thumb, and it is measured again; no change
    // leaves it.
    const bool changed = c.wantV != c.zoomV || c.wantH != 5;
    if (changed) {
      EXPECT_NE(frame().VThumb(), 99);
    } else {
      EXPECT_EQ(frame().VThumb(), 99);
    }
  }
}

TEST_F(WindowObjectWalkTest, AHeldZoomButtonRepeatsWhileTheButtonStaysDown) {
  frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameCachedExtent | kFrameHZoom);
  SetMousePollRoutine(HoldForPolls);
  // The clock stands still, so the held time is the one each case sets.
  struct StillClock {
    StillClock() { host::UseVirtualClock(); }
    ~StillClock() { host::UseRealClock(); }
  } still;
  struct Case {
    int heldTicks;  // since the mouse-down
    int polls;      // passes with the button still down
    int steps;
  };
  const Case cases[] = {{0, 3, 1}, {51, 3, 4}, {51, 0, 1}, {49, 5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.heldTicks << " ticks, " << c.polls << " polls");
    frame().SetZoomH(10);
    ResetFrameEditorCallsForTesting();
    windowPolls = 0;
    heldPolls = c.polls;
    Input().mouseDownTick = static_cast<int32_t>(TickCount()) - c.heldTicks;
    PressAt(175, 140, kButtonLeft);
    EXPECT_EQ(frame().ZoomH(), 10 - c.steps) << "each step zooms in once";
    EXPECT_EQ(windowPolls, c.polls + 1) << "polled until the release";
  }
}

// A window that draws itself: a side column with a number field and a left
// ruler with another, each offered to the walk's end-item callback.
ValueItem sideField{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 255}};
ValueItem rulerField{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 255}};
uint8_t sideData[4] = {3, 0, 0, 0};
uint8_t rulerData[4] = {9, 0, 0, 0};
int sideColumnDrawn = 0;
void OfferField(SpecItem* item, int x, int y, int w, int h, DataPtr data) {
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  if (EndItemCallback end = WalkEndItemCallback()) end(item, x, y, data);
  walk.w = savedW;
  walk.h = savedH;
}
void SideColumn(EditorWindowPtr, int x, int y, SpecItem*) {
  if (Walk().drawing) ++sideColumnDrawn;
  OfferField(sideField.spec(), x + 5, y + 5, 30, 20, sideData);
}
void LeftRulerFields(EditorWindowPtr, int x, int y, SpecItem*) {
  OfferField(rulerField.spec(), x + 2, y + 2, 20, 20, rulerData);
}
void OwnContent(EditorWindowPtr window, int x, int y, SpecItem* item) {
  const int top = DrawTitleAndMenuBar(window, x, y, item);
  DrawWindowParts(window, x, top, item, DrawRulerParts, SideColumn,
                  FrameRoutines{nullptr, LeftRulerFields, nullptr, nullptr});
  DrawScrollBars(window, x, y);
}

TEST_F(WindowObjectWalkTest, TheWalksThatLookForFieldsMeetEveryPartWhateverTheLastRedrawLeft) {
  // A 50-pixel side column, a 30-pixel left ruler below a 20-pixel header.
  frame().SetFrameFlags(kFrameOwnContent | kFrameRulers | kFrameHScrollBar | kFrameVScrollBar);
  frame().SetLeftHeaderWidth(50);
  frame().SetToolbarHeight(0);
  frame().SetTrackListWidth(30);
  frame().SetHeaderHeight(20);
  SetWindowFrameForms(window(), WindowFrameForms{.content = OwnContent});
  struct Point {
    int x, y;
    SpecItem* want;
    DataPtr data;
  };
  const Point points[] = {
      {15, 15, sideField.spec(), sideData},    // the side column's field at (5, 5)
      {60, 30, rulerField.spec(), rulerData},  // the ruler's at (52, 22)
      {120, 80, nullptr, nullptr},             // the empty content
  };
  // Whatever mask the last redraw left, the parts it names included or not.
  for (uint16_t mask : {uint16_t{1}, uint16_t{0}, kPartNoContent, kPartTopRuler, uint16_t(0xFFFF & ~kPartNoContent)}) {
    for (const Point& p : points) {
      SCOPED_TRACE(::testing::Message() << std::hex << mask << std::dec << " " << p.x << "," << p.y);
      RedrawParts() = mask;
      EXPECT_EQ(PressAt(p.x, p.y, kButtonLeft), p.want);
      if (p.want) {
        EXPECT_EQ(Walk().fieldData, p.data);
      }
      EXPECT_EQ(RedrawParts(), mask) << "the mask is given back";
    }
    // A locate walk finds the side column's field where it stands.
    RedrawParts() = mask;
    FieldHitRecord found;
    ASSERT_TRUE(WalkToField(&found, sideField.spec(), nullptr)) << std::hex << mask;
    EXPECT_EQ(found.x, 5);
    EXPECT_EQ(found.context.y, 5);
    EXPECT_EQ(RedrawParts(), mask);
  }
  // A drawing walk still paints by the mask: the side column only with 0x800.
  for (uint16_t mask : {uint16_t{1}, kPartHeader}) {
    sideColumnDrawn = 0;
    RedrawParts() = mask;
    RedrawForm();
    EXPECT_EQ(sideColumnDrawn, mask == kPartHeader ? 1 : 0) << std::hex << mask;
  }
  RedrawParts() = 1;
}

}  // namespace
}  // namespace orvandel
