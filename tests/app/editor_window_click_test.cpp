// Presses on a real editor window, injected as mouse input and dispatched
// by the window layer: the window's mouse-down slot runs the click of its
// form, so the frame's zoom buttons zoom, the middle button and the
// hand-scroll button scroll the content by hand, and the title bar's right
// button redraws the frame, while a press on plain title bar does none of
// these.  The tracking loops the presses start read a scripted mouse.
#include <gtest/gtest.h>

#include <vector>

#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/scrolling.h"
#include "host/gdi/dc.h"
#include "host/gdi/shapes.h"
#include "host/user/input.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "platform/preferences.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

using testing::WindowFixture;

// One poll of the scripted mouse (client coordinates).
struct Step {
  uint16_t buttons;
  int16_t x, y;
};

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  int extra = 0;  // polls past the script: the buttons are up
};
Script script;

void ScriptedPoll(InputState& in) {
  if (script.next < script.steps.size()) {
    const Step& s = script.steps[script.next++];
    in.moved = (s.x != in.mouseX || s.y != in.mouseY) ? 1 : 0;
    in.buttons = s.buttons;
    in.mouseX = s.x;
    in.mouseY = s.y;
    return;
  }
  ++script.extra;
  in.moved = 0;
  in.buttons = 0;
}

constexpr int kLeft = 0, kRight = 1, kMiddle = 2;  // the injected buttons
constexpr uint32_t kMarker = 0x00123456;           // a colour no frame part uses

class EditorWindowClickTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetEditorFrameForTesting();
    ResetScrollingForTesting();
    ResetFrameEditorCallsForTesting();
    ReadFrameMetrics();
    Preferences().SetDisplayOptions(0x08);  // plain faces: no bitmap skins
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    script = Script{};
    record_ = OpenWindowOfType(WT_ARRANGE, -1);
    ASSERT_NE(record_, nullptr);
    editor_ = FindEditorWindow(record_);
    ASSERT_NE(editor_, 0u);
    host::automation::RunUntilIdle();
    host::RECT client{};
    host::GetClientRect(record_->window, &client);
    width_ = client.right;
    height_ = client.bottom;
    ASSERT_GT(width_, 200);
    ASSERT_GT(height_, 150);
    // Both bars, both zoom pairs and the hand-scroll button, over a
    // document far larger than the window.
    EditorFrameRef frame(editor_);
    frame.SetFrameFlags(frame.FrameFlags() | kFrameHScrollBar | kFrameVScrollBar | kFrameHZoom | kFrameVZoom |
                        kFrameHandScroll | kFrameCachedExtent);
    frame.SetCachedWidth(4000);
    frame.SetCachedHeight(4000);
    frame.SetScrollX(0);
    frame.SetScrollY(0);
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    FlushMouseMessages();
    Input() = InputState{};
    script = Script{};
    Preferences().SetDisplayOptions(0);
    ResetFrameEditorCallsForTesting();
    ResetScrollingForTesting();
    ResetEditorFrameForTesting();
    WindowFixture::TearDown();
    host::ResetMessageQueueForTesting();
  }

  // A press of `button` at client x, y, put into the input queue and
  // dispatched by the window layer; the loops it starts poll `steps`.  The
  // release follows once the press has been handled.
  void LivePress(int button, int x, int y, std::vector<Step> steps) {
    script = Script{};
    script.steps = std::move(steps);
    SetMousePollRoutine(ScriptedPoll);
    host::POINT at{x, y};
    host::ClientToScreen(record_->window, &at);
    host::InjectMouseButton(button, true, at);
    host::automation::RunUntilIdle();
    SetMousePollRoutine(nullptr);
    host::InjectMouseButton(button, false, at);
    host::automation::RunUntilIdle();
    FlushMouseMessages();
  }
  FrameLayout Layout() const { return LayOutFrame(editor_, 0, 0); }
  // The client painted in the marker colour (no paint is pending after it).
  void MarkClient() {
    host::HDC dc = host::GetDC(record_->window);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) host::SetPixel(dc, x, y, kMarker);
    }
    host::ReleaseDC(record_->window, dc);
  }
  uint32_t Pixel(int x, int y) const {
    host::HDC dc = host::GetDC(record_->window);
    const uint32_t pixel = host::GetPixel(dc, x, y) & 0x00FFFFFFu;
    host::ReleaseDC(record_->window, dc);
    return pixel;
  }

  Document doc_;
  WindowRecord* record_ = nullptr;
  EditorWindowPtr editor_ = 0;
  int width_ = 0, height_ = 0;
};

// Each half of each zoom pair, pressed and released at once: one zoom step
// on its axis (the right button zooms both axes).  The horizontal step goes
// to the editor's ticks-per-pixel index, which gets smaller as it zooms in.
TEST_F(EditorWindowClickTest, APressOnAZoomButtonZoomsTheWindow) {
  const ZoomRange range = VerticalZoomRange(EditorFrameRef(editor_).Type());
  ASSERT_GT(range.most - range.least, 2);
  const uint8_t startV = static_cast<uint8_t>((range.least + range.most) / 2);
  constexpr uint8_t kStartH = 10;
  struct Case {
    const char* name;
    bool horizontal;
    bool innerHalf;  // right or lower half: zoom in
    int button;
    int dH, dV;
  };
  const Case cases[] = {
      {"horizontal, left half", true, false, kLeft, +1, 0},
      {"horizontal, right half", true, true, kLeft, -1, 0},
      {"vertical, upper half", false, false, kLeft, 0, -1},
      {"vertical, lower half", false, true, kLeft, 0, +1},
      {"horizontal, right half, right button", true, true, kRight, -1, +1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFrameRef frame(editor_);
    frame.SetZoomH(kStartH);
    frame.SetZoomV(startV);
    const FrameLayout l = Layout();
    ASSERT_TRUE(c.horizontal ? l.hasHZoom : l.hasVZoom);
    const FrameRect box = c.horizontal ? l.hZoom : l.vZoom;
    int x = box.x + box.w / 2, y = box.y + box.h / 2;
    if (c.horizontal) {
      x = c.innerHalf ? box.x + box.w - 2 : box.x + 1;
    } else {
      y = c.innerHalf ? box.y + box.h - 2 : box.y + 1;
    }
    ASSERT_EQ(FrameObjectAt(editor_, 0, 0, x, y), c.horizontal ? FrameObject::kHZoom : FrameObject::kVZoom);
    // Released at once: a single step.
    LivePress(c.button, x, y, {{0, static_cast<int16_t>(x), static_cast<int16_t>(y)}});
    EXPECT_EQ(frame.ZoomH(), kStartH + c.dH);
    EXPECT_EQ(frame.ZoomV(), startV + c.dV);
    EXPECT_EQ(CaptureCount(), 0);
  }
}

// The hand drags the content: the middle button anywhere in the content
// (slow mode: half the distance on each pass) and a left press on the
// hand-scroll button (direct mode).  A middle press that is released
// without moving leaves the content where it was once the next press ends
// the loop.
TEST_F(EditorWindowClickTest, TheMiddleButtonAndTheHandButtonScrollTheContentByHand) {
  const FrameLayout l = Layout();
  ASSERT_TRUE(l.hasHand);
  const int16_t cx = static_cast<int16_t>(width_ / 2), cy = static_cast<int16_t>(height_ / 2);
  const int16_t hx = static_cast<int16_t>(l.handButton.x + l.handButton.w / 2);
  const int16_t hy = static_cast<int16_t>(l.handButton.y + l.handButton.h / 2);
  ASSERT_EQ(FrameObjectAt(editor_, 0, 0, hx, hy), FrameObject::kHandButton);
  ASSERT_NE(FrameObjectAt(editor_, 0, 0, cx, cy), FrameObject::kHandButton);
  constexpr uint16_t kM = kButtonMiddle, kL = kButtonLeft;
  struct Case {
    const char* name;
    int button;
    int16_t x, y;
    std::vector<Step> steps;
    bool movesX, movesY;
    int32_t exactX, exactY;  // -1: any movement in its direction
  };
  const Case cases[] = {
      {"middle, 20 right for two passes",
       kMiddle,
       cx,
       cy,
       {{kM, int16_t(cx + 20), cy}, {kM, int16_t(cx + 20), cy}, {0, int16_t(cx + 20), cy}},
       true,
       false,
       20,
       0},
      {"middle, 30 down for one pass",
       kMiddle,
       cx,
       cy,
       {{kM, cx, int16_t(cy + 30)}, {0, cx, int16_t(cy + 30)}},
       false,
       true,
       0,
       15},
      {"middle, released without moving, then a press",
       kMiddle,
       cx,
       cy,
       {{0, cx, cy}, {0, cx, cy}, {kL, cx, cy}},
       false,
       false,
       0,
       0},
      {"hand button, dragged right and up past the top",
       kLeft,
       hx,
       hy,
       {{kL, int16_t(hx + 10), int16_t(hy - 10)}, {kL, int16_t(hx + 20), int16_t(hy - 20)},
        {0, int16_t(hx + 20), int16_t(hy - 20)}},
       true,
       false,
       -1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFrameRef frame(editor_);
    frame.SetScrollX(0);
    frame.SetScrollY(0);
    LivePress(c.button, c.x, c.y, c.steps);
    EXPECT_EQ(script.next, c.steps.size()) << "the loop polled the whole drag";
    EXPECT_EQ(script.extra, 0) << "and ended with it";
    if (c.exactX >= 0) {
      EXPECT_EQ(frame.ScrollX(), c.exactX);
    } else {
      EXPECT_GT(frame.ScrollX(), 0);
    }
    if (c.exactY >= 0) {
      EXPECT_EQ(frame.ScrollY(), c.exactY);
    } else {
      EXPECT_GT(frame.ScrollY(), 0);
    }
    EXPECT_EQ(frame.ScrollX() != 0, c.movesX);
    EXPECT_EQ(frame.ScrollY() != 0, c.movesY);
    EXPECT_EQ(CaptureCount(), 0);
  }
}

// With a title bar: a press on its right button redraws the frame over the
// marked client (the vertical bar is painted again); a press on the rest of
// the title bar leaves the pixels alone.
TEST_F(EditorWindowClickTest, APressOnTheTitleBarsRightButtonRedrawsTheFrame) {
  EditorFrameRef frame(editor_);
  // The standard frame sequence (not the editor's own content routine)
  // draws the title bar.
  frame.SetFrameFlags((frame.FrameFlags() & ~kFrameOwnContent) | kFrameTitleBar | kFrameRightButton);
  const FrameLayout l = Layout();
  ASSERT_TRUE(l.hasVBar);
  const int buttonX = width_ - kTitleBarHeight / 2 - 1, buttonY = kTitleBarHeight / 2;
  const int titleX = width_ / 2, titleY = kTitleBarHeight / 2;
  ASSERT_EQ(FrameObjectAt(editor_, 0, 0, buttonX, buttonY), FrameObject::kRightButton);
  ASSERT_EQ(FrameObjectAt(editor_, 0, 0, titleX, titleY), FrameObject::kTitleBar);
  const int barX = l.vBar.x + l.vBar.w / 2, barY = l.vBar.y + l.vBar.h / 2;
  struct Case {
    const char* name;
    int x, y;
    bool redraws;
  };
  const Case cases[] = {
      {"the title bar", titleX, titleY, false},
      {"its right button", buttonX, buttonY, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkClient();
    ASSERT_EQ(Pixel(barX, barY), kMarker);
    LivePress(kLeft, c.x, c.y, {{0, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)}});
    EXPECT_EQ(Pixel(barX, barY) != kMarker, c.redraws) << "the vertical bar";
    EXPECT_EQ(Pixel(titleX, titleY) != kMarker, c.redraws) << "the title bar";
  }
}

}  // namespace
}  // namespace orvandel
