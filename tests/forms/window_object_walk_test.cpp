// The window object in the form walks: a click walk finds the fields of the
// window's inner form where the scroll puts them and the frame's scroll
// bars with the window's scroll fields as data, a press on a frame button
// runs that button's click, and a drawing walk draws the frame.
#include <gtest/gtest.h>

#include <memory>

#include "forms/editor_frame.h"
#include "forms/form_walker.h"
#include "forms/frame_editor_calls.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/scrolling.h"
#include "host/mem/address_space.h"
#include "platform/mouse_input.h"
#include "platform/preferences.h"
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

class WindowObjectWalkTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    canvas_ = std::make_unique<testing::PortCanvas>(320, 200);
    ResetHitTestingForTesting();
    ResetEditorFrameForTesting();
    ResetScrollingForTesting();
    ResetFrameEditorCallsForTesting();
    SetPrefByte(340, 0x08);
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
    SetPrefByte(340, 0);
    canvas_.reset();
    FormTest::TearDown();
  }
  static SpecItem* HitAt(int x, int y) {
    Input().mouseX = static_cast<int16_t>(x);
    Input().mouseY = static_cast<int16_t>(y);
    FieldHitStale() = 1;
    return FieldUnderMouse();
  }
  EditorFrameRef frame() const { return EditorFrameRef(window_.address()); }
  EditorWindowPtr window() const { return window_.address(); }

  std::unique_ptr<testing::PortCanvas> canvas_;
  testing::TestEditorWindow window_{1};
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
    uint32_t dataOffset;  // into the window, for the bars
  };
  // The content starts below the 17-pixel title: the field lies at
  // (10, 27) - (60, 47) unscrolled.
  const Case cases[] = {
      {0, 20, 30, number_.spec(), 0},
      {0, 20, 20, nullptr, 0},
      {10, 20, 20, number_.spec(), 0},  // scrolled up by 10
      {10, 20, 45, nullptr, 0},
      {0, 100, 140, FrameHScrollBarItem(), kEwScrollX},
      {0, 190, 60, FrameVScrollBarItem(), kEwScrollY},
      {0, 100, 5, nullptr, 0},  // the title bar is no field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scrollY << " " << c.x << "," << c.y);
    frame().SetScrollY(c.scrollY);
    EXPECT_EQ(HitAt(c.x, c.y), c.want);
    if (c.want && c.dataOffset) {
      EXPECT_EQ(Walk().fieldData, host::HostPtr(window() + c.dataOffset)) << "the window's scroll position";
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

}  // namespace
}  // namespace orvandel
