// A real editor window opened by type and painted through its own draw
// slot: its frame's scroll bars are read back as pixels at the places the
// frame's rules give, over a client erased white.
#include <gtest/gtest.h>

#include "forms/editor_frame.h"
#include "forms/item_drawing.h"
#include "host/gdi/dc.h"
#include "host/gdi/shapes.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "platform/preferences.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

using testing::WindowFixture;

class EditorWindowPaintTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetEditorFrameForTesting();
    ReadFrameMetrics();
    Preferences().SetDisplayOptions(0x08);  // plain faces: no bitmap skins
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
  }
  void TearDown() override {
    Preferences().SetDisplayOptions(0);
    ResetEditorFrameForTesting();
    WindowFixture::TearDown();
  }
  Document doc_;
};

uint32_t Pixel(host::HDC dc, int x, int y) { return host::GetPixel(dc, x, y) & 0x00FFFFFFu; }

// The paint of a window whose frame has both bars (a live window's title
// is the system caption's, so its frame has none): the vertical bar is the
// right column of the bar width down to the horizontal bar, the horizontal
// bar the bottom rows of the bar height; the rest is erased white.
TEST_F(EditorWindowPaintTest, AnOpenedWindowPaintsItsScrollBarsOverAnErasedClient) {
  const uint16_t types[] = {WT_ARRANGE, WT_KEY_COMMANDS};
  for (const uint16_t type : types) {
    SCOPED_TRACE(type);
    WindowRecord* record = OpenWindowOfType(type, -1);
    ASSERT_NE(record, nullptr);
    EditorWindowPtr editor = FindEditorWindow(record);
    ASSERT_NE(editor, 0u);
    const uint32_t flags = EditorFrameRef(editor).FrameFlags();
    ASSERT_EQ(flags & (kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar), kFrameHScrollBar | kFrameVScrollBar);
    ASSERT_EQ(flags & kFrameSelfRedraw, 0u);
    host::RECT client{};
    host::GetClientRect(record->window, &client);
    const int W = client.right, H = client.bottom;
    ASSERT_GT(W, 200);
    ASSERT_GT(H, 150);
    // A colour no frame part uses over the whole client, then a paint.
    host::HDC dc = host::GetDC(record->window);
    constexpr uint32_t kMarker = 0x00123456, kWhite = 0x00FFFFFF;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) host::SetPixel(dc, x, y, kMarker);
    }
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    host::UpdateWindow(record->window);
    const FrameMetrics& m = Metrics();
    const int bar = m.hBarHeight, column = m.vBarWidth;
    // A bar's outer line is painted but may be white: a bar whose document
    // fits is a plain raised panel with its light line on the bar's edge.
    enum Expect { kFramePart, kBarEdge, kClient };
    struct Probe {
      const char* part;
      int x, y;
      Expect expect;
    };
    const Probe probes[] = {
        {"vertical bar, middle", W - column / 2, H / 2, kFramePart},
        {"vertical bar, its first column", W - column, H / 2, kBarEdge},
        {"vertical bar, its second column", W - column + 1, H / 2, kFramePart},
        {"horizontal bar, middle", W / 2, H - bar / 2, kFramePart},
        {"horizontal bar, its first row", W / 2, H - bar, kBarEdge},
        {"horizontal bar, its second row", W / 2, H - bar + 1, kFramePart},
        {"content, top left", 2, 2, kClient},
        {"content, left of the vertical bar", W - column - 1, H / 2, kClient},
        {"content, above the horizontal bar", W / 2, H - bar - 1, kClient},
    };
    for (const Probe& p : probes) {
      SCOPED_TRACE(p.part);
      const uint32_t pixel = Pixel(dc, p.x, p.y);
      EXPECT_NE(pixel, kMarker) << "painted";
      if (p.expect == kFramePart) {
        EXPECT_NE(pixel, kWhite);
      } else if (p.expect == kClient) {
        EXPECT_EQ(pixel, kWhite);
      }
    }
    host::ReleaseDC(record->window, dc);
  }
}

}  // namespace
}  // namespace orvandel
