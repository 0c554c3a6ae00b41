// The hover frame: stored in document coordinates while hidden, drawn by
// inverting its box in the window's content, so that showing and hiding
// give the pixels back exactly.
#include <gtest/gtest.h>

#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/preferences.h"
#include "score/edit/hover_frame.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

class HoverFrameTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetEditorFrameForTesting();
    ResetFrameEditorCallsForTesting();
    EditorFrameRef f(window());
    f.SetBoxX(0);
    f.SetBoxY(0);
    f.SetWidth(200);
    f.SetHeight(150);
    Walk().currentWindow = window();
    Walk().objectX = 0;
    Walk().objectY = 0;
    Walk().mode = WALK_DRAW;
    ClipTo(0, 0, kWidth, kHeight);
  }
  void TearDown() override {
    Walk().currentWindow = 0;
    ResetEditorFrameForTesting();
    WidgetTest::TearDown();
  }
  EditorWindowPtr window() const { return window_.address(); }
  // Pixels changed in a box compared with white.
  static int Inked(int x, int y, int w, int h) { return w * h - CountColour(x, y, w, h, 0x00FFFFFF); }
  TestEditorWindow window_{1};
};

TEST_F(HoverFrameTest, ShowAndHideInvertTheBoxAndRestoreIt) {
  EditorWindowRef(window()).SetScrollX(30);
  EditorWindowRef(window()).SetScrollY(10);
  Clear();
  SetHoveredEvent(window(), 1234);
  SetHoverFrame(40, 20, 12, 8);
  HoverFrame f = HoverFrameOf(window());
  // In document coordinates, hidden, no hovered event.
  EXPECT_EQ(f.x, 70);
  EXPECT_EQ(f.y, 30);
  EXPECT_EQ(f.width, -12);
  EXPECT_EQ(f.height, 8);
  EXPECT_EQ(f.hoveredEvent, -1);
  EXPECT_EQ(Inked(0, 0, kWidth, kHeight), 0);
  // Hiding a hidden frame does nothing.
  HideHoverFrame(window());
  EXPECT_EQ(Inked(0, 0, kWidth, kHeight), 0);
  ShowHoverFrame(window());
  EXPECT_EQ(HoverFrameOf(window()).width, 12);
  const int shown = Inked(0, 0, kWidth, kHeight);
  EXPECT_EQ(shown, 12 * 8);
  EXPECT_EQ(Inked(40, 20, 12, 8), 12 * 8) << "at the window place it was given";
  // Shown twice: once only.
  ShowHoverFrame(window());
  EXPECT_EQ(Inked(0, 0, kWidth, kHeight), shown);
  HideHoverFrame(window());
  EXPECT_EQ(HoverFrameOf(window()).width, -12);
  EXPECT_EQ(Inked(0, 0, kWidth, kHeight), 0) << "the pixels come back";
  // Scrolled meanwhile: the frame moves with the document.
  EditorWindowRef(window()).SetScrollY(14);
  ShowHoverFrame(window());
  EXPECT_EQ(Inked(40, 16, 12, 8), 12 * 8);
  // Cleared: hidden and gone.
  ClearHoverFrame(window());
  EXPECT_EQ(HoverFrameOf(window()).width, 0);
  EXPECT_EQ(Inked(0, 0, kWidth, kHeight), 0);
  ShowHoverFrame(window());
  EXPECT_EQ(Inked(0, 0, kWidth, kHeight), 0) << "nothing to show";
  // A window without native state keeps none.
  EXPECT_EQ(HoverFrameOf(0).width, 0);
}

}  // namespace
}  // namespace orvandel::testing
