// Staff clicks and stave spacing: the spacing arithmetic by kind and its
// limits, a spacing change reaching the style and every sequence using it,
// a style whose copy has another stave count left alone, what a staff
// click leads to by tool, modifier and click kind, and going into and up
// from a folder.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "editors/common/toolbox.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/kernel/clock.h"
#include "host/mem/address_space.h"
#include "platform/editor_windows.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/score_selection.h"
#include "score/edit/staff_clicks.h"
#include "score/layout/current_staff.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/score/layout/page_layout_support.h"

namespace orvandel::testing {
namespace {

TEST(StaveSpacingTest, MovesByKindWithTheirLimits) {
  struct Case {
    int kind;
    StaveSpacing before;
    int g;
    StaveSpacing after;
  };
  const Case cases[] = {
      // The first stave takes the whole move above it.
      {0, {20, 30, 0, false}, 8, {28, 30, 0, false}},
      {1, {20, 30, 0, false}, -20, {0, 30, 0, false}},
      // Otherwise half above, the rest below the previous head.
      {0, {20, 30, 10, true}, 8, {24, 30, 14, true}},
      {0, {20, 30, 10, true}, -8, {16, 30, 6, true}},
      // Not more than the space above: the rest goes below; below 0 is 0.
      {0, {4, 30, 10, true}, -20, {0, 30, 0, true}},
      {0, {4, 30, 40, true}, -20, {0, 30, 24, true}},
      // The bottom line.
      {2, {20, 30, 10, true}, 5, {20, 35, 10, true}},
      {2, {20, 30, 10, true}, -40, {20, 0, 10, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " g " << c.g);
    EXPECT_EQ(MoveStaveSpacing(c.kind, c.before, c.g), c.after);
  }
  EXPECT_EQ(StaveSpacingMinOffset(0, {32, 0, 16, true}, 8), -24);
  EXPECT_EQ(StaveSpacingMinOffset(0, {32, 0, 16, false}, 8), -16);
  EXPECT_EQ(StaveSpacingMinOffset(2, {32, 48, 16, true}, 8), -24);
  EXPECT_STREQ(StaveDragTitle(0), " Move Stave:");
  EXPECT_STREQ(StaveDragTitle(2), " Move Bottom Line:");
}

// A scripted drag: the mouse follows the path, one point per poll, then the
// button goes up.
std::vector<std::pair<int, int>> g_path;
int g_polls = 0;
void PathPoll(InputState& s) {
  host::AdvanceVirtualClock(5000);
  const size_t k = static_cast<size_t>(g_polls++);
  if (k < g_path.size()) {
    s.mouseX = static_cast<int16_t>(g_path[k].first);
    s.mouseY = static_cast<int16_t>(g_path[k].second);
    return;
  }
  s.buttons = 0;
}
std::vector<std::pair<int, int>> g_steps;

std::vector<std::string>* g_staffCalls = nullptr;
bool g_staffHeld = false;
bool g_staffPlaying = false;
void Call(const std::string& s) { g_staffCalls->push_back(s); }

class StaffClicksTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    g_staffCalls = &calls_;
    g_staffHeld = false;
    g_staffPlaying = false;
    ResetStaffClicksForTesting();
    scale_ = ScoreScale();
    StaffClickServices& s = StaffClicks();
    s.openEventList = [](int32_t) { Call("event list"); };
    s.openSequence = [](EditorWindowPtr, int32_t) { Call("open"); };
    s.dragPositionLine = [](EditorWindowPtr, int32_t, bool locate) { Call(locate ? "locate line" : "scrub"); };
    s.rubberBand = [](EditorWindowPtr) { Call("band"); };
    s.dragSpacing = [](int kind) {
      Call("spacing " + std::to_string(kind));
      return 0;
    };
    s.locateAtMouse = [](EditorWindowPtr) { Call("locate"); };
    s.background = [](EditorWindowPtr) { Call("background"); };
    s.mergeSelected = [] { Call("merge"); };
    s.stopSong = [] { Call("stop"); };
    s.songPlaying = [] { return g_staffPlaying; };
    s.clickHeld = [] { return g_staffHeld; };
    s.startText = [](EditorWindowPtr, int, int) { Call("text"); };
    s.insertPaletteObject = [](EditorWindowPtr, int, int) { Call("palette"); };
    s.goUpToFolder = [](EditorWindowPtr) {
      Call("up");
      return 1;
    };
  }
  void TearDown() override {
    ResetStaffClicksForTesting();
    // The whole scale state: the metrics with the inputs they were made
    // for, so that the next staff size set is not taken as already made.
    ScoreScale() = scale_;
    Input().modifiers = 0;
    Input().clickCount = 0;
    CurrentTool() = 0;
    g_staffCalls = nullptr;
    NotationFixture::TearDown();
  }
  // Stave i of the style record of the sequence.
  StaveEntryRef StyleStave(int32_t n, int i) {
    return GetScoreStyle(SequenceRef(GetSeqPtr(n)).ScoreStyle()).Stave(i);
  }
  // A spacing change counts in the current staff's pixel space; tests set
  // it and the fixture puts the metrics back.
  static void SetStaffPixelSpace(int pixels) { ScoreScale().metrics.pixelSpace = pixels; }
  std::vector<std::string> calls_;
  ScoreScaleState scale_;
};

TEST_F(StaffClicksTest, ASpacingChangeReachesTheStyleAndEverySequenceUsingIt) {
  const int32_t a = Staff(Bars(1, 4, 60), 1, 4);
  const int32_t b = Staff(Bars(1, 4, 48), 1, 4);
  Show(a);
  ASSERT_GE(StaffCount(), 2);
  ASSERT_EQ(SelectStaff(1), 1);
  SetStaffPixelSpace(8);
  const int above = StyleStave(a, 1).SpaceAbove();
  const int previousBelow = StyleStave(a, 0).SpaceBelow();
  // 16 pixels down: g = 32, half above the stave, half below the one above.
  ASSERT_EQ(ApplyStaveSpacingOffset(0, 16), 1);
  EXPECT_EQ(StyleStave(a, 1).SpaceAbove(), above + 16);
  EXPECT_EQ(StyleStave(a, 0).SpaceBelow(), previousBelow + 16);
  for (int32_t n : {a, b}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Stave(n, 1).SpaceAbove(), above + 16) << "the copy follows";
    EXPECT_EQ(Stave(n, 0).SpaceBelow(), previousBelow + 16);
  }
  // Far up: stopped at the smallest offset; nothing goes negative.
  ASSERT_EQ(ApplyStaveSpacingOffset(0, -10000), 1);
  EXPECT_EQ(StyleStave(a, 1).SpaceAbove(), 0);
  EXPECT_EQ(StyleStave(a, 0).SpaceBelow(), 0);
  // No move changes nothing.
  EXPECT_EQ(ApplyStaveSpacingOffset(0, 0), 0);
}

TEST_F(StaffClicksTest, TheShapeDragFollowsTheMouseInsideItsLimits) {
  const int32_t a = Staff(Bars(1, 4, 60), 1);
  Show(a);
  SetCurrentEditorWindow(window->address());
  SetMousePollRoutine(PathPoll);
  Input().buttons = 1;
  Input().mouseX = 50;
  Input().mouseY = 100;
  g_polls = 0;
  g_path = {{60, 110}, {70, 300}, {40, -500}, {55, 90}};
  g_steps.clear();
  DragShape shapes[2];
  shapes[0] = {0, 0, 200, 0, kShapeY1Follows | kShapeY2Follows};
  shapes[1] = {0, 8, 200, 8, kShapeY1Follows | kShapeY2Follows | kShapeLast};
  int dx = 99, dy = 99;
  const int moved = DragShapes(0, 100, 0, 0, -20, 100, &dx, &dy, shapes,
                               [](int x, int y) { g_steps.push_back({x, y}); });
  SetMousePollRoutine(nullptr);
  SetCurrentEditorWindow(0);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(dx, 0) << "no horizontal movement";
  EXPECT_EQ(dy, -10);
  const std::vector<std::pair<int, int>> steps = {{0, 10}, {0, 100}, {0, -20}, {0, -10}};
  EXPECT_EQ(g_steps, steps);
}

TEST_F(StaffClicksTest, AStyleWhoseCopyHasAnotherStaveCountIgnoresTheDrag) {
  const int32_t a = Staff(Bars(1, 4, 60), 1, 4);
  Show(a);
  ASSERT_EQ(SelectStaff(0), 1);
  SetStaffPixelSpace(8);
  const ScoreStyleRef style = GetScoreStyle(SequenceRef(GetSeqPtr(a)).ScoreStyle());
  const uint8_t count = style.StaveCount();
  const int below = style.Stave(0).SpaceBelow();
  style.SetStaveCount(static_cast<uint8_t>(count + 1));
  EXPECT_EQ(ApplyStaveSpacingOffset(2, 16), 0);
  style.SetStaveCount(count);
  EXPECT_EQ(style.Stave(0).SpaceBelow(), below);
}

TEST_F(StaffClicksTest, AStaffClickByToolModifierAndClickKind) {
  const int32_t a = Staff(Bars(1, 4, 60), 1);
  Show(a);
  ASSERT_EQ(SelectStaff(0), 1);
  SpecItem edge;
  edge.flags = 1;
  struct Case {
    uint8_t tool;
    int clicks;
    uint16_t mods;
    bool held, playing;
    int mouseX;  // from the region's left edge at 100
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {kToolPointer, 2, 0, false, false, 50, {"open"}},
      {kToolPointer, 2, kModCtrl, false, false, 50, {"event list"}},
      {kToolPointer, 1, kModCtrl, false, false, 50, {"locate line", "locate"}},
      {kToolPointer, 1, kModCtrl, false, true, 50, {}},
      {kToolPointer, 1, 0, false, false, 50, {}},
      {kToolPointer, 1, 0, true, false, 50, {"band"}},
      {kToolPointer, 1, 0, true, false, 5, {"spacing 0"}},
      {kToolPointer, 1, 0, true, false, 8, {"band"}},
      {12, 1, 0, true, false, 5, {"scrub"}},
      {1, 1, 0, true, true, 50, {"stop", "scrub"}},
      {2, 1, 0, false, false, 50, {"merge"}},
      {5, 1, 0, true, false, 50, {"background"}},
      {5, 1, kModAlt, true, false, 50, {"band"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tool " << int{c.tool} << " clicks " << c.clicks << " mods " << c.mods
                                      << " held " << c.held << " x " << c.mouseX);
    calls_.clear();
    CurrentTool() = c.tool;
    Input().clickCount = static_cast<int16_t>(c.clicks);
    Input().modifiers = c.mods;
    Input().mouseX = static_cast<int16_t>(100 + c.mouseX);
    g_staffHeld = c.held;
    g_staffPlaying = c.playing;
    ClickStaff(&edge, 100, 0, nullptr);
    EXPECT_EQ(calls_, c.calls);
  }
  // Without bit 0 of the region's flags the edge starts a band.
  calls_.clear();
  SpecItem plain;
  CurrentTool() = kToolPointer;
  Input().clickCount = 1;
  Input().modifiers = 0;
  Input().mouseX = 102;
  g_staffHeld = true;
  ClickStaff(&plain, 100, 0, nullptr);
  EXPECT_EQ(calls_, std::vector<std::string>{"band"});
}

TEST_F(StaffClicksTest, TheBottomLineBelowEveryStaffDragsTheLastStavesSpaceBelow) {
  const int32_t a = Staff(Bars(1, 4, 60), 1, 4);
  Show(a);
  ASSERT_GE(StaffCount(), 2);
  Input().mouseX = 50;
  Input().mouseY = 30000;
  ASSERT_EQ(SelectStaff(0), 1);
  ClickBottomLine(nullptr, 0, 0, nullptr);
  EXPECT_EQ(calls_, std::vector<std::string>{"spacing 2"});
  EXPECT_EQ(CurrentStaff().index, StaffCount() - 1);
}

TEST_F(StaffClicksTest, IntoTheChildOfTheShownFolderAndUpAgain) {
  const int32_t outer = NewFolder(1);
  const int32_t inner = NewFolder(1);
  const int32_t part = Staff(Bars(1, 4, 60), 1);
  const int32_t start = SongHeaderRef(song).StartOffset();
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(inner, start, part, 1, false)));
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(outer, start, inner, 1, false)));
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, start, outer, 1, false)));
  CompileArrangement();
  Show(outer);
  const EditorWindowPtr w = window->address();
  EXPECT_EQ(OpenStaffSequence(w, part), 1);
  EXPECT_EQ(EditorWindowRef(w).Sequence(), inner) << "the folder between";
  EXPECT_EQ(OpenStaffSequence(w, part), 1);
  EXPECT_EQ(EditorWindowRef(w).Sequence(), part);
  EXPECT_EQ(OpenStaffSequence(w, part), 0) << "shown already";
  EXPECT_EQ(GoUpToFolder(w), 1);
  EXPECT_EQ(EditorWindowRef(w).Sequence(), inner);
  EXPECT_EQ(GoUpToFolder(w), 1);
  EXPECT_EQ(GoUpToFolder(w), 1);
  EXPECT_EQ(EditorWindowRef(w).Sequence(), root);
  EXPECT_EQ(GoUpToFolder(w), 0) << "not above the root";
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST_F(StaffClicksTest, TheBackgroundClickByToolModifierAndClickKind) {
  const int32_t a = Staff(Bars(1, 4, 60), 1);
  Show(a);
  const DataPtr data = host::HostPtr(window->address());
  struct Case {
    uint8_t tool;
    int clicks;
    uint16_t mods;
    std::vector<std::string> calls;
    bool deselects;
  };
  const Case cases[] = {
      {kToolEraser, 1, 0, {"band"}, false},
      {kToolMagnifier, 2, 0, {"band"}, false},
      {32, 1, 0, {"band"}, false},
      {kToolText, 1, 0, {"text"}, false},
      {kToolText, 1, kModAlt, {"band"}, false},  // Alt: no text
      {kToolPencil, 1, 0, {"palette"}, false},
      {kToolSolo, 1, 0, {"band"}, true},
      {kToolSolo, 1, kModShift, {"band"}, false},
      {kToolPointer, 1, 0, {"band"}, false},
      {kToolPointer, 2, 0, {"up"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tool " << int{c.tool} << " clicks " << c.clicks << " mods " << c.mods);
    calls_.clear();
    const Ptr32 first = EventAt(a, 0);
    SetCellSelected(first, true);
    CurrentTool() = c.tool;
    Input().clickCount = static_cast<int16_t>(c.clicks);
    Input().modifiers = c.mods;
    EXPECT_EQ(ClickScoreBackground(nullptr, 10, 10, data), 1);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_EQ(IsCellSelected(EventAt(a, 0)), !c.deselects);
  }
  // Page view: a click on the shown position line (at the mouse) drags it.
  EditorWindowRef w(window->address());
  w.SetViewFlags(static_cast<uint16_t>(w.ViewFlags() | kScoreViewPageView));
  w.SetPositionLineShown(1);
  w.SetPositionLineX(40);
  w.SetPositionLineY(20);
  w.SetPositionLineHeight(30);
  CurrentTool() = kToolPointer;
  Input().clickCount = 1;
  Input().modifiers = 0;
  for (const auto& [x, y, call] : std::vector<std::tuple<int, int, std::string>>{
           {42, 25, "locate line"}, {37, 49, "locate line"}, {44, 25, "band"}, {40, 50, "band"}, {40, 19, "band"}}) {
    SCOPED_TRACE(::testing::Message() << x << "," << y);
    calls_.clear();
    Input().mouseX = static_cast<int16_t>(x);
    Input().mouseY = static_cast<int16_t>(y);
    ClickScoreBackground(nullptr, 0, 0, data);
    EXPECT_EQ(calls_, std::vector<std::string>{call});
  }
  // No window: nothing.
  calls_.clear();
  EXPECT_EQ(ClickScoreBackground(nullptr, 0, 0, host::HostPtr(host::SpaceAlloc(16, true))), 0);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(StaffClicksTest, ASpacingChangeClearsTheUndoStep) {
  const int32_t a = Staff(Bars(1, 4, 60), 1, 4);
  Show(a);
  ResetUndoForTesting();
  SetUndoName("Drag");
  ASSERT_EQ(MakeUndo(kUndoFolderHeader, a, 0), 0);
  ASSERT_EQ(UndoStepType(), kUndoFolderHeader);
  ASSERT_EQ(SelectStaff(1), 1);
  SetStaffPixelSpace(8);
  // No move: the step stays.
  EXPECT_EQ(ApplyStaveSpacingOffset(0, 0), 0);
  EXPECT_EQ(UndoStepType(), kUndoFolderHeader);
  ASSERT_EQ(ApplyStaveSpacingOffset(0, 16), 1);
  EXPECT_NE(UndoStepType(), kUndoFolderHeader) << "an older step would undo the style copies alone";
  EXPECT_STREQ(GetUndoText(), "Can't Undo");
  ResetUndoForTesting();
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// A sequence box's click through the region routine: a single click
// selects the sequence's launch and starts a band, a double click shows
// the box's sequence; other tools leave it.
TEST_F(StaffClicksTest, ASequenceBoxSelectsOrOpensItsSequence) {
  const int32_t outer = NewFolder(1);
  const int32_t inner = NewFolder(1);
  const int32_t part = Staff(Bars(1, 4, 60), 1);
  const int32_t start = SongHeaderRef(song).StartOffset();
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(inner, start, part, 1, false)));
  const Ptr32 innerLaunch = CreateSeqOnTrack(outer, start, inner, 1, false);
  ASSERT_TRUE(LaunchRef(innerLaunch));
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, start, outer, 1, false)));
  CompileArrangement();
  Show(inner);
  const EditorWindowPtr w = window->address();
  ASSERT_GT(StaffCount(), 0);
  int line = -1;
  for (int i = 0; i < StaffCount(); ++i)
    if (Line(i).Sequence() == part) line = i;
  ASSERT_GE(line, 0);
  ResetScoreClicksForTesting();
  const DataPtr data = host::HostPtr(Line(line).Address());
  CurrentTool() = kToolPointer;
  // A short click: the part's launch in the shown folder is marked.
  Input().clickCount = 1;
  Input().modifiers = 0;
  ASSERT_EQ(SelectStaff(line), 1);
  static bool held = false, banded = false;
  ScoreClicks().clickHeld = [] { return held; };
  ClickSequenceBox(nullptr, 0, 0, data);
  const Ptr32 launch = FindSeqLaunch(part);
  ASSERT_NE(launch, 0u);
  EXPECT_TRUE(IsCellSelected(launch)) << "the part's launch in the shown folder";
  EXPECT_EQ(EditorWindowRef(w).Sequence(), inner);
  // Held: the click goes on as a band (seen through its first poll).
  held = true;
  SetMousePollRoutine([](InputState& s) {
    banded = true;
    s.buttons = 0;
  });
  Input().buttons = 1;
  ClickSequenceBox(nullptr, 0, 0, data);
  SetMousePollRoutine(nullptr);
  held = false;
  EXPECT_TRUE(banded);
  // Another tool: nothing.
  CurrentTool() = kToolPencil;
  Input().clickCount = 2;
  ClickSequenceBox(nullptr, 0, 0, data);
  EXPECT_EQ(EditorWindowRef(w).Sequence(), inner);
  // A double click shows the part.
  CurrentTool() = kToolPointer;
  ClickSequenceBox(nullptr, 0, 0, data);
  EXPECT_EQ(EditorWindowRef(w).Sequence(), part);
  ResetScoreClicksForTesting();
  (void)innerLaunch;
}

}  // namespace
}  // namespace orvandel::testing
