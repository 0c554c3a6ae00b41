// The frame's drawing sequences: where the header column, content, rulers
// and corner are called and what each may draw into (the clip), the content
// through a callback for the whole window or one pane, and the split panes
// with their divider.
#include "forms/frame_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/preferences.h"
#include "tests/forms/outline_drag_support.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

struct PartCall {
  std::string part;
  int x, y;
  int32_t left, top, right, bottom;  // the clip
  int pane = -1;
  int16_t w = 0, h = 0;  // the item size
  bool operator==(const PartCall&) const = default;
};
std::vector<PartCall> calls;
EndItemCallback drawerSeen = nullptr;

PartCall PartNote(const char* part, int x, int y, int pane = -1) {
  const WalkContext& w = Walk();
  return PartCall{part, x, y, w.clipLeft, w.clipTop, w.clipRight, w.clipBottom, pane, w.w, w.h};
}
void Corner(EditorWindowPtr, int x, int y, SpecItem*) { calls.push_back(PartNote("corner", x, y)); }
void TopRuler(EditorWindowPtr, int x, int y, SpecItem*) { calls.push_back(PartNote("top", x, y)); }
void LeftRuler(EditorWindowPtr, int x, int y, SpecItem*) { calls.push_back(PartNote("left", x, y)); }
void Content(EditorWindowPtr, int x, int y, SpecItem*) { calls.push_back(PartNote("content", x, y)); }
void Header(EditorWindowPtr, int x, int y, SpecItem*) { calls.push_back(PartNote("header", x, y)); }
void PaneContent(EditorWindowPtr, int x, int y, SpecItem*, int pane) {
  calls.push_back(PartNote("content", x, y, pane));
  calls.back().w = static_cast<int16_t>(CurrentPane().top);
  calls.back().h = static_cast<int16_t>(CurrentPane().height);
}
void PaneLeft(EditorWindowPtr, int x, int y, SpecItem*, int pane) { calls.push_back(PartNote("left", x, y, pane)); }
void Callback(EditorWindowPtr, int x, int y, SpecItem*) {
  calls.push_back(PartNote("callback", x, y));
  drawerSeen = WalkEndItemCallback();
  SetFontSize(5);
}
int OtherDrawer(SpecItem*, int, int, DataPtr) { return 0; }
void Inner(EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines& r) {
  calls.push_back(PartNote("inner", x, y));
  if (r.content) r.content(window, x, y, item);
}

const FrameRoutines kRoutines{Content, LeftRuler, TopRuler, Corner};

class FramePartsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetEditorFrameForTesting();
    ResetFrameEditorCallsForTesting();
    Preferences().SetDisplayOptions(0x08);
    frame().SetBoxX(0);
    frame().SetBoxY(0);
    frame().SetWidth(200);
    frame().SetHeight(150);
    Walk().currentWindow = window();
    Walk().objectX = 0;
    Walk().objectY = 0;
    Walk().mode = WALK_DRAW;
    ClipTo(0, 0, kWidth, kHeight);
    calls.clear();
    drawerSeen = nullptr;
    RedrawParts() = 0xFFFF & ~kPartNoContent;
    Input() = InputState{};
  }
  void TearDown() override {
    Walk().currentWindow = 0;  // the window goes with the fixture
    RedrawParts() = 1;
    Input() = InputState{};
    Preferences().SetDisplayOptions(0);
    ResetEditorFrameForTesting();
    WidgetTest::TearDown();
  }
  EditorFrameRef frame() const { return EditorFrameRef(window_.address()); }
  EditorWindowPtr window() const { return window_.address(); }

  TestEditorWindow window_{1};
};

TEST_F(FramePartsTest, TheRulerPartsGoIntoTheirStrips) {
  // Rulers: a 30-pixel track list and a 20-pixel header, drawn from (10, 17).
  frame().SetFrameFlags(kFrameRulers | kFrameHScrollBar | kFrameVScrollBar);
  frame().SetTrackListWidth(30);
  frame().SetHeaderHeight(20);
  struct Case {
    uint16_t mask;
    std::vector<PartCall> want;
  };
  const PartCall corner{"corner", 10, 17, 0, 0, 240, 240};
  const PartCall top{"top", 40, 17, 40, 0, 240, 37};
  const PartCall content{"content", 40, 37, 40, 37, 240, 240};
  const PartCall left{"left", 10, 37, 0, 37, 40, 240};
  const Case cases[] = {
      {0xFFFF & ~kPartNoContent, {corner, top, content, left}},
      {0xFFFF, {corner, top, left}},
      {kPartTopRuler, {top, content}},
      {kPartLeftRuler | kPartNoContent, {left}},
      {0, {content}},
  };
  for (const Case& c : cases) {
    RedrawParts() = c.mask;
    calls.clear();
    DrawRulerParts(window(), 10, 17, nullptr, kRoutines);
    ASSERT_EQ(calls.size(), c.want.size()) << std::hex << c.mask;
    for (size_t i = 0; i < calls.size(); ++i) {
      PartCall got = calls[i];
      got.w = got.h = 0;
      EXPECT_EQ(got, c.want[i]) << std::hex << c.mask << " " << c.want[i].part;
    }
    EXPECT_EQ(Walk().clipLeft, 0) << "the clip comes back";
    EXPECT_EQ(Walk().clipTop, 0);
  }
  // Without rulers only the content, where it was asked for.
  frame().SetFrameFlags(kFrameHScrollBar);
  calls.clear();
  RedrawParts() = 0xFFFF & ~kPartNoContent;
  DrawRulerParts(window(), 10, 17, nullptr, kRoutines);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].part, "content");
  EXPECT_EQ(calls[0].x, 10);
  EXPECT_EQ(calls[0].y, 17);
}

TEST_F(FramePartsTest, TheWindowPartsPutTheHeaderColumnLeftOfTheContent) {
  // A window drawing itself: a 50-pixel header column, both bars; drawn
  // from below a 20-pixel toolbar.
  frame().SetFrameFlags(kFrameOwnContent | kFrameHScrollBar | kFrameVScrollBar);
  frame().SetLeftHeaderWidth(50);
  DrawWindowParts(window(), 0, 20, nullptr, Inner, Header, kRoutines);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (PartCall{"header", 0, 20, 0, 20, 50, 134, -1, calls[0].w, calls[0].h}));
  EXPECT_EQ(calls[1], (PartCall{"inner", 50, 20, 50, 20, 184, 134, -1, 134, 114})) << "the content box and size";
  EXPECT_EQ(calls[2].part, "content") << "the further routines are handed on";
  EXPECT_EQ(Walk().clipRight, 240) << "the clip comes back";
  // Without mask 0x800 the header is not drawn, but its column stays.
  calls.clear();
  RedrawParts() = 1;
  DrawWindowParts(window(), 0, 20, nullptr, Inner, Header, kRoutines);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].part, "inner");
  EXPECT_EQ(calls[0].x, 50);
  // A content box outside the clip is not drawn unless visibility testing
  // is suspended.
  calls.clear();
  ClipTo(0, 0, 40, 240);
  DrawWindowParts(window(), 0, 20, nullptr, Inner, Header, kRoutines);
  EXPECT_TRUE(calls.empty());
  ++WalkAllCount();
  DrawWindowParts(window(), 0, 20, nullptr, Inner, Header, kRoutines);
  --WalkAllCount();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].part, "inner");
}

TEST_F(FramePartsTest, ABackgroundPatternMovesWithTheContent) {
  frame().SetFrameFlags(kFrameHScrollBar | kFrameVScrollBar);
  frame().SetBackgroundPattern(0x0F);  // solid ink
  Clear();
  DrawWindowParts(window(), 0, 0, nullptr, nullptr, nullptr, FrameRoutines{});
  EXPECT_EQ(CountColour(0, 0, 184, 134, 0u), 184 * 134) << "the content box filled";
  EXPECT_EQ(Pixel(190, 60), 0x00FFFFFFu) << "not the bar column";
  // Scrolled far: the pattern's box, 1000 pixels before the document's
  // origin and 30000 long, has moved away from the window.
  frame().SetScrollX(28900);
  Clear();
  DrawWindowParts(window(), 0, 0, nullptr, nullptr, nullptr, FrameRoutines{});
  EXPECT_EQ(Pixel(10, 60), 0u);
  EXPECT_EQ(Pixel(99, 60), 0u);
  EXPECT_EQ(Pixel(100, 60), 0x00FFFFFFu) << "the box ends at 30000 - 1000 - 28900 = 100";
}

TEST_F(FramePartsTest, TheContentsCallbackGetsTheWholeContentOrOnePane) {
  frame().SetFrameFlags(kFrameHScrollBar | kFrameVScrollBar);
  const int savedFont = Port().fontSizeIndex;
  Walk().drawing = 1;
  DrawWindowContents(Callback, nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (PartCall{"callback", 0, 0, 0, 0, 184, 134, -1, 184, 134}));
  EXPECT_EQ(drawerSeen, DrawSpecEnd) << "the form's item drawer";
  EXPECT_EQ(Port().fontSizeIndex, savedFont) << "the font comes back";
  calls.clear();
  DrawWindowContentsWith(Callback, nullptr, OtherDrawer);
  EXPECT_EQ(drawerSeen, OtherDrawer);
  EXPECT_NE(WalkEndItemCallback(), OtherDrawer) << "installed for the call only";
  // Panes: nothing without a split; pane 1 of a split window below its
  // first pane of 60.
  calls.clear();
  DrawWindowContentsPane(Callback, nullptr, nullptr, 0);
  EXPECT_TRUE(calls.empty());
  frame().SetPanes(1);
  frame().SetPaneHeight(0, 60);
  DrawWindowContentsPane(Callback, nullptr, nullptr, 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (PartCall{"callback", 0, 60, 0, 60, 184, 134, -1, 184, 74}));
  EXPECT_EQ(CurrentPane().height, 0) << "the pane globals are cleared";
  calls.clear();
  DrawWindowContentsPane(Callback, nullptr, nullptr, 2);
  EXPECT_TRUE(calls.empty()) << "no third pane";
}

// A walk that does not draw (a press looking for its field) reaches the
// content with its own end-item step, whichever drawer the caller names:
// the content's regions are tested against the mouse, not drawn.
TEST_F(FramePartsTest, AWalkThatDoesNotDrawKeepsItsOwnEndItemStepInTheContent) {
  frame().SetFrameFlags(kFrameHScrollBar | kFrameVScrollBar);
  const EndItemCallback saved = WalkEndItemCallback();
  Walk().drawing = 0;
  Walk().mode = WALK_HIT;
  WalkEndItemCallback() = OtherDrawer;
  struct Case {
    EndItemCallback drawer;
  };
  const Case cases[] = {{nullptr}, {DrawSpecEnd}};
  for (const Case& c : cases) {
    calls.clear();
    drawerSeen = nullptr;
    DrawWindowContentsWith(Callback, nullptr, c.drawer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (PartCall{"callback", 0, 0, 0, 0, 184, 134, -1, 184, 134})) << "the same content box";
    EXPECT_EQ(drawerSeen, OtherDrawer) << "the walk's own step";
    EXPECT_EQ(WalkEndItemCallback(), OtherDrawer);
  }
  WalkEndItemCallback() = saved;
}

TEST_F(FramePartsTest, SplitPanesShareTheHeightAndTheDividerDragsThem) {
  // 150 high, the horizontal bar 16, a 20-pixel header: 114 for the panes.
  frame().SetFrameFlags(kFrameRulers | kFrameHScrollBar | kFrameVScrollBar);
  frame().SetTrackListWidth(30);
  frame().SetHeaderHeight(20);
  const SplitPaneRoutines routines{nullptr, Corner, TopRuler, PaneContent, PaneLeft};
  struct Case {
    uint32_t split;
    int16_t stored0, stored1;
    int count;
    int height0, height1;
  };
  const Case cases[] = {
      {0, 60, 0, 1, 114, 0},   // not split: one pane, all of it
      {1, 60, 0, 2, 60, 54},   // the last pane takes the rest
      {1, 5, 0, 2, 15, 99},    // never below 15
      {1, 60, 30, 2, 84, 30},  // the second's stored height wins
      {1, 110, 0, 2, 94, 20},  // leaving 20 below
  };
  for (const Case& c : cases) {
    frame().SetPanes(c.split);
    frame().SetPaneHeight(0, c.stored0);
    frame().SetPaneHeight(1, c.stored1);
    calls.clear();
    EXPECT_EQ(DrawSplitPanes(0, window(), 0, 0, nullptr, routines), c.count);
    std::vector<PartCall> contents;
    for (const PartCall& call : calls)
      if (call.part == "content") contents.push_back(call);
    ASSERT_EQ(contents.size(), static_cast<size_t>(c.count)) << c.stored0;
    // The content sits right of the track list; its pane's top and height
    // are published (kept in w and h by the note).
    EXPECT_EQ(contents[0].x, 30);
    EXPECT_EQ(contents[0].y, 20);
    EXPECT_EQ(contents[0].h, c.height0) << c.stored0 << "/" << c.stored1;
    EXPECT_EQ(contents[0].bottom, 20 + c.height0) << "clipped to its pane";
    if (c.count == 2) {
      EXPECT_EQ(contents[1].y, 20 + c.height0);
      EXPECT_EQ(contents[1].h, c.height1);
      EXPECT_EQ(contents[1].pane, 1);
      EXPECT_EQ(contents[1].y + contents[1].h, 134) << "the last pane fills the window";
    }
  }
  // The divider box is drawn in the bar column at pane 0's bottom.
  frame().SetPanes(1);
  frame().SetPaneHeight(0, 60);
  frame().SetPaneHeight(1, 0);
  Clear();
  Walk().drawing = 1;
  DrawSplitPanes(kSplitScrollBars, window(), 0, 0, nullptr, routines);
  EXPECT_NE(Pixel(184 + 8, 80), 0x00FFFFFFu) << "the divider box";
  EXPECT_NE(Pixel(100, 142), 0x00FFFFFFu) << "the horizontal bar below the panes";
  // A press in the divider strip (8 pixels from 4 above pane 0's bottom)
  // drags the divider: the second pane is not reached.
  ScriptOutlineDrag(25);
  Walk().mode = WALK_HIT;
  Input().eventKind = kEventMousePress;
  Input().buttons = kButtonLeft;
  Input().mouseX = 100;
  Input().mouseY = 20 + 60 - 4 + 7;
  calls.clear();
  DrawSplitPanes(0, window(), 0, 0, nullptr, routines);
  EndScriptedOutlineDrag();
  EXPECT_EQ(frame().PaneHeight(0), 85);
  EXPECT_EQ(frame().PaneHeight(1), 0);
  for (const PartCall& call : calls) EXPECT_NE(call.pane, 1) << call.part;
  // Outside the strip the panes are walked as usual.
  frame().SetPaneHeight(0, 60);
  Input().mouseY = 20 + 60 + 4;
  calls.clear();
  DrawSplitPanes(0, window(), 0, 0, nullptr, routines);
  EXPECT_EQ(frame().PaneHeight(0), 60);
}

}  // namespace
}  // namespace orvandel::testing
