// The editor window frame: the content rectangle by frame flags and mode
// bits, the document extent, the pane heights and the divider drag, the
// title, the grid layout and its alerts, and a framed window drawn into a
// port, read back at chosen pixels.
#include "forms/editor_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editors/arrange/outline_drag.h"
#include "forms/frame_editor_calls.h"
#include "forms/item_drawing.h"
#include "forms/scroll_bar_data.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/mem/address_space.h"
#include "platform/alerts.h"
#include "platform/preferences.h"
#include "platform/text.h"
#include "platform/window_manager.h"
#include "tests/forms/outline_drag_support.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"
#include "tests/song/record_layout_support.h"

namespace orvandel::testing {
namespace {

std::vector<std::string> alerts;
int NoteAlert(int, const std::string& text) {
  alerts.push_back(text);
  return 1;
}

class EditorFrameTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetEditorFrameForTesting();
    ResetFrameEditorCallsForTesting();
    ResetWidgetDrawingForTesting();
    alerts.clear();
    SetAlertObserver(NoteAlert);
    frame().SetBoxX(10);
    frame().SetBoxY(20);
    frame().SetWidth(200);
    frame().SetHeight(150);
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    ResetEditorFrameForTesting();
    WidgetTest::TearDown();
  }
  EditorFrameRef frame() const { return EditorFrameRef(window_.address()); }
  EditorWindowPtr window() const { return window_.address(); }

  TestEditorWindow window_{1};
};

TEST_F(EditorFrameTest, FrameFlagsTakeTheirSpaceFromTheContent) {
  struct Case {
    uint32_t flags;
    int x, y, w, h;
  };
  // Default metrics: bars 16, menu line 15.
  const Case cases[] = {
      {0, 10, 20, 200, 150},
      {kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar, 10, 37, 184, 117},  // 17 top, 16 bottom, 16 right
      {kFrameTitleBar, 10, 37, 200, 133},
      {kFrameHScrollBar, 10, 20, 200, 134},
      {kFrameVScrollBar, 10, 20, 184, 150},
      {kFrameMenuBar, 10, 20, 200, 150},  // no menu bar: no space
      {kFrameTitleBar | kFrameSizeBox | kFrameHandScroll | kFrameHZoom, 10, 37, 200, 133},
  };
  for (const Case& c : cases) {
    frame().SetFrameFlags(c.flags);
    FrameRect b;
    GetContentRect(window(), &b, 0);
    EXPECT_EQ(b.x, c.x) << std::hex << c.flags;
    EXPECT_EQ(b.y, c.y) << std::hex << c.flags;
    EXPECT_EQ(b.w, c.w) << std::hex << c.flags;
    EXPECT_EQ(b.h, c.h) << std::hex << c.flags;
  }
  // With a menu bar the menu line and its separator are taken too.
  frame().SetLocalMenuBar(1);
  frame().SetFrameFlags(kFrameTitleBar | kFrameMenuBar);
  EXPECT_EQ(ContentTop(window()), 17 + 16);
  EXPECT_EQ(NonContentHeight(window()), 17 + 16);
  // An explicit header: the left header width and the toolbar height.
  frame().SetFrameFlags(kFrameOwnContent | kFrameVScrollBar | kFrameHScrollBar | kFrameTitleBar);
  frame().SetLeftHeaderWidth(30);
  frame().SetToolbarHeight(25);
  EXPECT_EQ(ContentLeft(window()), 30);
  EXPECT_EQ(ContentTop(window()), 25);
  EXPECT_EQ(NonContentWidth(window()), 46);
  EXPECT_EQ(NonContentHeight(window()), 41);
  frame().SetToolbarHeight(-1);
  EXPECT_EQ(ContentTop(window()), 17) << "a toolbar not yet measured: the title bar";
}

TEST_F(EditorFrameTest, ContentRectModeBits) {
  frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameRulers);
  frame().SetTrackListWidth(40);
  frame().SetHeaderHeight(12);
  struct Case {
    int mode;
    int x, y, w, h;
  };
  const Case cases[] = {
      {0, 50, 49, 144, 105},
      {kContentKeepLeftRuler, 10, 49, 184, 105},
      {kContentKeepTopRuler, 50, 37, 144, 117},
      {kContentKeepLeftRuler | kContentKeepTopRuler, 10, 37, 184, 117},
      {kContentPane, 50, 49, 144, 105},  // no pane set: as without the bit
  };
  for (const Case& c : cases) {
    FrameRect b;
    GetContentRect(window(), &b, c.mode);
    EXPECT_EQ(b.x, c.x) << c.mode;
    EXPECT_EQ(b.y, c.y) << c.mode;
    EXPECT_EQ(b.w, c.w) << c.mode;
    EXPECT_EQ(b.h, c.h) << c.mode;
  }
  // A pane set: its top and height, the top ruler not taken off.
  CurrentPane() = PaneState{60, 30};
  FrameRect b;
  GetContentRect(window(), &b, kContentPane);
  EXPECT_EQ(b.y, 60);
  EXPECT_EQ(b.h, 30);
  EXPECT_EQ(b.x, 50);
  CurrentPane() = PaneState{};
  // Bit 0x2 stores the size, bit 0x1 clips to the box.
  Walk().w = Walk().h = 0;
  GetContentRect(window(), &b, kContentSetItemSize);
  EXPECT_EQ(Walk().w, 144);
  EXPECT_EQ(Walk().h, 105);
  EXPECT_TRUE(GetContentRect(window(), &b, kContentClip | kContentWholePort));
  EXPECT_EQ(Walk().clipLeft, 50);
  EXPECT_EQ(Walk().clipTop, 49);
  EXPECT_EQ(Walk().clipRight, 194);
  EXPECT_EQ(Walk().clipBottom, 154);
}

TEST_F(EditorFrameTest, TheExtentComesFromTheCacheTheFormOrIsOneHundred) {
  frame().SetFrameFlags(kFrameCachedExtent);
  frame().SetCachedWidth(5000);
  frame().SetCachedHeight(700);
  EXPECT_EQ(ContentExtent(window()), 5000);
  EXPECT_EQ(VerticalContentExtent(), 700);
  frame().SetFrameFlags(0);
  EXPECT_EQ(ContentExtent(window()), 100) << "no cache and no form";
  EXPECT_EQ(VerticalContentExtent(), 100);
  // The first container along the form's first children.
  PlacementItem outer;
  outer.head.item.flags = 0x80;
  outer.head.w = 640;
  outer.head.h = 480;
  WindowFrameForms forms;
  forms.inner = &outer.head.item;
  SetWindowFrameForms(window(), forms);
  EXPECT_EQ(ContentExtent(window()), 640);
  EXPECT_EQ(VerticalContentExtent(), 480);
}

TEST_F(EditorFrameTest, PanesKeepFifteenPixelsAndTheLastFillsTheWindow) {
  struct Case {
    int total;
    bool split;
    int stored0, stored1;
    int count, h0, h1;
  };
  const Case cases[] = {
      {200, false, 50, 0, 1, 200, 0},
      {200, true, 50, 0, 2, 50, 150},
      {200, true, 50, 70, 2, 130, 70},   // the second's height set: pane 0 is the rest
      {200, true, 190, 0, 2, 180, 20},   // leaves 20 below
      {200, true, 3, 0, 2, 15, 185},     // never below 15
      {200, true, 0, 199, 2, 15, 185},
      {25, true, 10, 0, 2, 15, 10},
  };
  for (const Case& c : cases) {
    const PaneHeights p = SplitPaneHeights(c.total, c.split, c.stored0, c.stored1);
    EXPECT_EQ(p.count, c.count) << c.total << "/" << c.stored0 << "/" << c.stored1;
    EXPECT_EQ(p.height[0], c.h0) << c.total << "/" << c.stored0 << "/" << c.stored1;
    EXPECT_EQ(p.height[1], c.h1) << c.total << "/" << c.stored0 << "/" << c.stored1;
    if (c.split) {
      EXPECT_EQ(p.height[0] + p.height[1], std::max(c.total, p.height[0])) << "the last pane takes the rest";
    }
  }
  // Dragging the divider far up stops at 15 pixels; the second height is
  // recomputed.
  frame().SetPanes(1);
  frame().SetPaneHeight(0, 60);
  frame().SetPaneHeight(1, 40);
  // The drag starts at the mouse; the button comes up 500 pixels higher.
  Input().mouseY = 80;
  ScriptOutlineDrag(-500);
  DragPaneDivider(window(), 80, 0);
  EXPECT_EQ(frame().PaneHeight(0), 15);
  EXPECT_EQ(frame().PaneHeight(1), 0);
  Input().mouseY = 80;
  ScriptOutlineDrag(25);
  DragPaneDivider(window(), 80, 0);
  EndScriptedOutlineDrag();
  EXPECT_EQ(frame().PaneHeight(0), 40);
  EXPECT_FALSE(CrosshairShown().shown) << "the drag's crosshair is gone";
  // Pane tops follow the toolbar, the header and the panes above.
  frame().SetToolbarHeight(10);
  frame().SetHeaderHeight(5);
  EXPECT_EQ(PaneTop(window(), 0), 35);
  EXPECT_EQ(CurrentPane().height, 40);
  EXPECT_EQ(PaneTop(window(), 1), 75);
  EXPECT_EQ(CurrentPane().height, 150 - 10 - 5 - 40);
  frame().SetPanes(0);
  EXPECT_EQ(PaneTop(window(), 1), 0);
  EXPECT_EQ(CurrentPane().height, 0);
}

TEST_F(EditorFrameTest, AWindowWithoutATitleShowsNoName) {
  EXPECT_STREQ(WindowTitleText(window()), "No Name");
  const host::Addr32 empty = host::SpaceAlloc(8, true);
  frame().SetTitle(empty);
  EXPECT_STREQ(WindowTitleText(window()), "No Name");
  std::memcpy(host::HostPtr(empty), "Mixer", 6);
  EXPECT_STREQ(WindowTitleText(window()), "Mixer");
  // Drawn: the title bar of a window without a title holds the same ink as
  // "No Name" drawn there.
  frame().SetTitle(0);
  frame().SetFrameFlags(kFrameTitleBar);
  Preferences().SetDisplayOptions(0x08);
  RedrawParts() = 0xFFFF;
  DrawTitleAndMenuBar(window(), 10, 20, nullptr);
  const std::string drawn = Snapshot(10, 20, 200, 17);
  Clear();
  frame().SetTitle(empty);
  std::memcpy(host::HostPtr(empty), "No Name", 8);
  DrawTitleAndMenuBar(window(), 10, 20, nullptr);
  EXPECT_EQ(Snapshot(10, 20, 200, 17), drawn);
  std::memcpy(host::HostPtr(empty), "Other", 6);
  Clear();
  DrawTitleAndMenuBar(window(), 10, 20, nullptr);
  EXPECT_NE(Snapshot(10, 20, 200, 17), drawn);
  RedrawParts() = 1;
  Preferences().SetDisplayOptions(0);
}

TEST_F(EditorFrameTest, ATextIDTitleIsResolvedInPlaceOnTheFirstDraw) {
  const TextID id = MakeTextID('G', "ml");
  const std::string resolved = ResolveTextID(id);
  ASSERT_FALSE(resolved.empty());
  frame().SetFrameFlags(kFrameTitleBar);
  Preferences().SetDisplayOptions(0x08);
  RedrawParts() = 0xFFFF;
  // The same text drawn from a plain title, for the pixels.
  const host::Addr32 plain = host::SpaceAlloc(static_cast<uint32_t>(resolved.size() + 1), true);
  std::memcpy(host::HostPtr(plain), resolved.c_str(), resolved.size());
  frame().SetTitle(plain);
  DrawTitleAndMenuBar(window(), 10, 20, nullptr);
  const std::string drawn = Snapshot(10, 20, 200, 17);
  Clear();
  frame().SetTitle(0);
  DrawTitleAndMenuBar(window(), 10, 20, nullptr);
  ASSERT_NE(Snapshot(10, 20, 200, 17), drawn) << "the text shows in the bar";
  Clear();

  frame().SetTitle(id);
  DrawTitleAndMenuBar(window(), 10, 20, nullptr);
  EXPECT_EQ(Snapshot(10, 20, 200, 17), drawn) << "the resolved text is what the bar shows";
  const uint32_t held = frame().Title();
  ASSERT_FALSE(IsTextID(held)) << "the field holds the text now";
  ASSERT_TRUE(host::InSpace(held, static_cast<uint32_t>(resolved.size() + 1)));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(host::HostPtr(held))), resolved);
  // Drawn again: the field is read as it stands, nothing is resolved anew.
  DrawTitleAndMenuBar(window(), 10, 20, nullptr);
  EXPECT_EQ(frame().Title(), held);
  EXPECT_STREQ(WindowTitleText(window()), resolved.c_str());
  // The same TextID in a window later shares the one copy of its text.
  frame().SetTitle(id);
  EXPECT_STREQ(WindowTitleText(window()), resolved.c_str());
  EXPECT_EQ(frame().Title(), held);
  RedrawParts() = 1;
  Preferences().SetDisplayOptions(0);
}

TEST_F(EditorFrameTest, TheGridPlacesLinesAndColumns) {
  SetFontSize(2);
  const int cw = Port().charWidth, lh = Port().lineHeight;
  std::vector<GridObject> grid(4);
  grid[0].chars = 3;
  grid[1].chars = 2;
  grid[1].extraWidth = 4;
  grid[1].gap = 2;
  grid[2].newLine = true;
  grid[2].chars = 1;
  grid[2].offset = 5;
  grid[3].chars = 1;
  grid[3].column = 2;
  EXPECT_EQ(LayoutObjectGrid(4, grid.data(), 100, 10), 1);
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(grid[0].line, 0);
  EXPECT_EQ(grid[1].columnNumber, 1);
  EXPECT_EQ(grid[2].line, 1);
  EXPECT_EQ(grid[2].columnNumber, 0);
  EXPECT_EQ(grid[0].x, 10);
  EXPECT_EQ(grid[0].y, 100);
  EXPECT_EQ(grid[1].x, 10 + 3 * cw);
  EXPECT_EQ(grid[1].y, 102);
  EXPECT_EQ(grid[1].w, 2 * cw + 4);
  EXPECT_EQ(grid[2].x, 15);
  EXPECT_EQ(grid[2].y, 100 + lh + 2) << "line 1 starts below line 0's tallest entry";
  EXPECT_EQ(grid[3].x, 15 + cw);
}

TEST_F(EditorFrameTest, ABadLineOrColumnStructureShowsItsAlert) {
  // 101 lines: the line table would overflow.  Nothing is placed.
  std::vector<GridObject> lines(101);
  for (auto& o : lines) {
    o.newLine = true;
    o.x = o.y = -7;
  }
  EXPECT_EQ(LayoutObjectGrid(101, lines.data(), 0, 0), -1);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "[1][Illegal line structure][CANCEL]");
  for (const auto& o : lines) {
    EXPECT_EQ(o.x, -7);
    EXPECT_EQ(o.y, -7);
  }
  // 101 objects in one line: the column table would overflow.
  alerts.clear();
  std::vector<GridObject> columns(101);
  EXPECT_EQ(LayoutObjectGrid(101, columns.data(), 0, 0), -1);
  EXPECT_EQ(alerts.size(), 1u);
  // A column reference above 99.
  alerts.clear();
  std::vector<GridObject> grid(3);
  grid[2].column = 100;
  grid[2].x = -7;
  EXPECT_EQ(LayoutObjectGrid(3, grid.data(), 0, 0), -1);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "[1][Illegal column structure][CANCEL]");
  EXPECT_EQ(grid[2].x, -7) << "placing stops there";
}

TEST_F(EditorFrameTest, AFramedWindowShowsEachPartWhereTheRulesPutIt) {
  Preferences().SetDisplayOptions(0x08);
  frame().SetBoxX(0);
  frame().SetBoxY(0);
  frame().SetFrameFlags(kFrameTitleBar | kFrameHScrollBar | kFrameVScrollBar | kFrameSizeBox | kFrameHandScroll |
                        kFrameHZoom | kFrameVZoom);
  frame().SetTitle(0);
  frame().SetHThumb(30);
  frame().SetVThumb(20);
  frame().SetHTotal(1000);
  frame().SetVTotal(1000);
  frame().SetBackgroundPattern(0x0F);  // solid ink: the content is black
  RedrawParts() = 0xFFFF & ~kPartNoContent;
  Walk().drawing = 1;
  ClipTo(0, 0, kWidth, kHeight);
  DrawWindowObject(window(), 0, 0, nullptr);
  const FrameLayout l = LayOutFrame(window(), 0, 0);
  EXPECT_EQ(l.hBar.x, 16) << "after the hand button";
  EXPECT_EQ(l.hBar.y, 150 - 16);
  EXPECT_EQ(l.hBar.w, 200 - 40 - 16 - 16);
  EXPECT_EQ(l.vBar.x, 184);
  EXPECT_EQ(l.vBar.y, 17);
  EXPECT_EQ(l.vBar.h, 150 - 33 - 40);
  EXPECT_EQ(l.hZoom.x, 16 + 128);
  EXPECT_EQ(l.vZoom.y, 17 + 77);
  // Content: black; the title bar, bars and buttons: not.
  EXPECT_EQ(Pixel(100, 60), 0u) << "content";
  EXPECT_EQ(Pixel(183, 116), 0u) << "content's last pixel";
  EXPECT_NE(Pixel(20, 8), 0u) << "title bar";
  EXPECT_NE(Pixel(20, 17), 0x00FFFFFFu) << "the title panel's lower edge";
  EXPECT_NE(Pixel(184, 60), 0x00FFFFFFu) << "vertical bar drawn";
  EXPECT_NE(Pixel(100, 142), 0x00FFFFFFu) << "horizontal bar drawn";
  EXPECT_NE(Pixel(100, 142), 0u);
  EXPECT_NE(Pixel(2, 136), 0x00FFFFFFu) << "hand button face";
  EXPECT_NE(Pixel(190, 140), 0x00FFFFFFu) << "size box";
  EXPECT_NE(Pixel(150, 136), 0x00FFFFFFu) << "zoom buttons";
  EXPECT_NE(Pixel(190, 100), 0x00FFFFFFu) << "vertical zoom buttons";
  // The title: "No Name" centred in the bar, ink between its ends.
  bool ink = false;
  for (int x = 60; x < 140; ++x)
    for (int y = 3; y < 15; ++y) ink = ink || Pixel(x, y) == 0u;
  EXPECT_TRUE(ink);
  RedrawParts() = 1;
  Preferences().SetDisplayOptions(0);
}


TEST_F(EditorFrameTest, TheFrameSizesLieWhereTheWindowLayoutsKeepThem) {
  // The layouts keep the track-list width and the ruler header height as
  // the record's two sizes at 76 and 78 and the header column at 88; the
  // frame reads them there and nothing else of the record moves.
  host::Store16(window(), 90, 0x1111);  // toolbar height
  host::Store16(window(), 92, 0x2222);  // window type
  frame().SetTrackListWidth(41);
  frame().SetHeaderHeight(42);
  frame().SetLeftHeaderWidth(43);
  frame().SetPaneHeight(0, 44);
  frame().SetPaneHeight(1, 45);
  struct Field {
    uint32_t offset;
    int16_t value;
  };
  const Field fields[] = {{76, 41}, {78, 42}, {88, 43}, {164, 44}, {166, 45}, {90, 0x1111}, {92, 0x2222}};
  for (const Field& f : fields) EXPECT_EQ(host::LoadS16(window(), f.offset), f.value) << f.offset;
  EXPECT_EQ(EditorWindowRef(window()).LeftHeaderWidth(), 43) << "the record's header column";
  EXPECT_EQ(EditorWindowRef(window()).PaneSize76(), 41);
  EXPECT_EQ(EditorWindowRef(window()).FirstPaneSize(), 44);
}


TEST(EditorFrameViewTest, FrameFieldsSitAtTheirOffsets) {
  orvandel::testing::ExpectFieldLayout(
      {
          LAYOUT_FIELD(EditorFrameRef, BackgroundPattern, 18, 2, 0xB2C3),
          LAYOUT_FIELD(EditorFrameRef, HTotal, 20, 4, -1582119980),
          LAYOUT_FIELD(EditorFrameRef, HThumb, 24, 2, -15694),
          LAYOUT_FIELD(EditorFrameRef, VTotal, 30, 4, -1582119980),
          LAYOUT_FIELD(EditorFrameRef, VThumb, 34, 2, -15694),
          LAYOUT_FIELD(EditorFrameRef, TrackListWidth, 76, 2, -15694),
          LAYOUT_FIELD(EditorFrameRef, HeaderHeight, 78, 2, -15694),
      },
      kEditorWindowSize);
}

TEST(ScrollBarDataViewTest, TheTotalAndThumbLieBeforeThePosition) {
  uint8_t block[ScrollBarDataRef::kBlockBytes + 2] = {};
  const ScrollBarDataRef bar = ScrollBarDataRef::InBlock(block);
  EXPECT_EQ(bar.Position(), block + 6);
  bar.SetTotal(-1582119980);  // A1 B2 C3 D4
  bar.SetThumb(0x1234);
  bar.SetValue(0x0A0B0C0D);
  const uint8_t want[] = {0xD4, 0xC3, 0xB2, 0xA1, 0x34, 0x12, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(want), std::end(want), block));
  const ScrollBarDataRef same(block + 6);
  EXPECT_EQ(same.Total(), -1582119980);
  EXPECT_EQ(same.Thumb(), 0x1234);
  EXPECT_EQ(same.Value(), 0x0A0B0C0D);
}

TEST_F(EditorFrameTest, TheLocalMenuBarGoesToTheWindowsRecord) {
  MenuContainerItem bar{};
  SetWindowFrameForms(window(), WindowFrameForms{.menuBar = bar.spec()});
  struct Case {
    uint32_t flags;
    SpecItem* taken;
    uint32_t after;
  };
  const Case cases[] = {{kFrameTitleBar | kFrameMenuBar, bar.spec(), kFrameTitleBar},
                        {kFrameTitleBar, nullptr, kFrameTitleBar}};
  for (const Case& c : cases) {
    WindowRecord record{};
    frame().SetFrameFlags(c.flags);
    TakeHeaderObject(&record, window());
    EXPECT_EQ(record.localMenuBar, c.taken) << c.flags;
    EXPECT_EQ(frame().FrameFlags(), c.after) << c.flags;
  }
  // Without the bar in the frame the menu line no longer takes space.
  EXPECT_EQ(NonContentHeight(window()), 17);
}

}  // namespace
}  // namespace orvandel::testing
