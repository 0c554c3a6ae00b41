// An editor window's frame drawn headless through the real window layer: a
// program window is painted (its draw slot redraws the frame of its editor
// record) and its pixels are read back where the frame's rules put the
// title bar with its "No Name", both scroll bars, the zoom buttons, the
// hand-scroll button, the size box and the content.
#include <gtest/gtest.h>

#include "forms/editor_frame.h"
#include "forms/item_drawing.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/dc.h"
#include "host/gdi/shapes.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "platform/preferences.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

using testing::WindowFixture;

EditorWindowPtr shownWindow = 0;
int framePaints = 0;

// The draw slot of the test window: every part of the frame.
int32_t DrawFrameSlot(int32_t, int32_t, int32_t) {
  ++framePaints;
  ClipToPort();
  const uint16_t saved = RedrawParts();
  RedrawParts() = kRightButtonRedraw;
  RedrawWindowFrame(shownWindow);
  RedrawParts() = saved;
  return 0;
}

class EditorFrameWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetEditorFrameForTesting();
    ReadFrameMetrics();
    Preferences().SetDisplayOptions(0x08);  // plain faces: no bitmap skins
    framePaints = 0;
  }
  void TearDown() override {
    shownWindow = 0;
    Preferences().SetDisplayOptions(0);
    ResetEditorFrameForTesting();
    WindowFixture::TearDown();
  }
};

TEST_F(EditorFrameWindowTest, EachFramePartIsWhereTheRulesPutIt) {
  WindowRecord* record =
      NewWindow(0x20080008, host::RECT{10, 44, 10 + 300, 44 + 200}, "frame", 40, kNoSizeLimit, kNoSizeLimit);
  ASSERT_NE(record, nullptr);
  host::RECT client{};
  host::GetClientRect(record->window, &client);
  const int W = client.right, H = client.bottom;
  ASSERT_GT(W, 150);
  ASSERT_GT(H, 120);
  testing::TestEditorWindow window(1);
  EditorFrameRef frame(window.address());
  frame.SetBoxX(0);
  frame.SetBoxY(0);
  frame.SetWidth(static_cast<int16_t>(W));
  frame.SetHeight(static_cast<int16_t>(H));
  frame.SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameSizeBox | kFrameHandScroll |
                      kFrameHZoom | kFrameVZoom);
  frame.SetTitle(0);
  frame.SetBackgroundPattern(0x0F);  // solid ink: the content is black
  frame.SetHTotal(1000);
  frame.SetVTotal(1000);
  frame.SetHThumb(30);
  frame.SetVThumb(30);
  shownWindow = window.address();
  record->slots[kSlotDraw] = DrawFrameSlot;
  host::InvalidateRect(record->window, nullptr, host::TRUE);
  host::UpdateWindow(record->window);
  ASSERT_GE(framePaints, 1) << "painted through the window's draw slot";

  const FrameMetrics& m = Metrics();
  EXPECT_EQ(m.vBarWidth, host::GetSystemMetrics(host::SM_CXVSCROLL)) << "the system's metrics";
  const int bar = m.hBarHeight, column = m.vBarWidth;
  host::HDC dc = host::GetDC(record->window);
  auto pixel = [dc](int x, int y) { return host::GetPixel(dc, x, y) & 0x00FFFFFFu; };
  constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0;
  // The content: from below the 17-pixel title to above the bar, left of
  // the bar column.
  EXPECT_EQ(pixel(W / 2, H / 2), kBlack) << "content";
  EXPECT_EQ(pixel(0, kTitleBarHeight), kBlack) << "content's first pixel";
  EXPECT_NE(pixel(W / 2, kTitleBarHeight - 1), kBlack) << "the title bar's last row";
  EXPECT_EQ(pixel(W - column - 1, H - bar - 1), kBlack) << "content's last pixel";
  EXPECT_NE(pixel(10, 8), kBlack) << "title bar, left of its text";
  EXPECT_NE(pixel(10, 8), kWhite);
  EXPECT_NE(pixel(W - column / 2, H / 2 - 20), kBlack) << "vertical bar";
  EXPECT_NE(pixel(W - column / 2, H / 2 - 20), kWhite);
  EXPECT_NE(pixel(W / 2 - 20, H - bar / 2), kBlack) << "horizontal bar";
  EXPECT_NE(pixel(W / 2 - 20, H - bar / 2), kWhite);
  EXPECT_NE(pixel(3, H - bar + 3), kBlack) << "hand-scroll button before the bar";
  EXPECT_NE(pixel(3, H - bar + 3), kWhite);
  EXPECT_NE(pixel(W - column - 35, H - bar + 2), kWhite) << "horizontal zoom buttons";
  EXPECT_NE(pixel(W - column + 2, H - bar - 35), kWhite) << "vertical zoom buttons";
  EXPECT_NE(pixel(W - column + 2, H - bar + 2), kBlack) << "size box";
  // "No Name" centred in the title: ink in the middle third, none near the
  // ends.
  int middle = 0, ends = 0;
  for (int y = 2; y < 16; ++y) {
    for (int x = 1; x < W - 1; ++x) {
      if (pixel(x, y) != kBlack) continue;
      if (x > W / 3 && x < 2 * W / 3) ++middle;
      else if ((x >= 4 && x < 20) || (x > W - 20 && x <= W - 5)) ++ends;
    }
  }
  EXPECT_GT(middle, 10) << "the title's text";
  EXPECT_EQ(ends, 0);
  host::ReleaseDC(record->window, dc);
}

}  // namespace
}  // namespace orvandel
