// The handles of a selected slur: its two handle regions registered over
// its box, a press on a handle run through the real click routine into the
// handle drag (the vector between the points handed on, the handle outline
// drawn and taken off), the slur's cells after the drop and the undo back
// to exact bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editors/common/time_axis.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/preferences.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/two_point_handles.h"
#include "score/edit/dragged_notes.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_drag.h"
#include "score/edit/score_points.h"
#include "score/edit/score_selection.h"
#include "score/layout/current_staff.h"
#include "score/model/score_symbol_cells.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"
#include "song/change_queue.h"
#include "song/undo.h"
#include "tests/score/layout/notation_test_support.h"
#include "tests/score/score_window_view.h"

namespace orvandel::testing {
namespace {

// A slur (meta 64) from tick 0 to 1920 over the notes, its points' offsets
// biased as the song keeps them.
std::vector<Cell> HandleSlurCells(int x1, int y1, int x2, int y2, int place, int height) {
  // The start point's offsets in the high halves of cells 2 and 3 (biased
  // by 0x4000), the control points (place along the slur, height) in their
  // low halves and data words, the end point plain in cell 4.
  auto biased = [](int v) { return (0x8000u | ((static_cast<uint32_t>(v) + 0x4000u) & 0x7FFFu)) << 16; };
  auto low = [](int v) { return static_cast<uint32_t>(v) & 0xFFFFu; };
  return {{static_cast<uint32_t>(At(0)) | 0x70u, static_cast<uint16_t>(64 << 8)},
          {MakeNoteLengthCell(1920 * kTicks, 0), 0},
          {biased(x1) | low(place), static_cast<uint16_t>(height)},
          {biased(y1) | low(16384 - place), static_cast<uint16_t>(height)},
          {0x80000000u | low(x2), static_cast<uint16_t>(y2)}};
}

struct HandleStep {
  int x, y;
};
std::vector<HandleStep>& HandleScript() {
  static std::vector<HandleStep> s;
  return s;
}
size_t& HandleScriptAt() {
  static size_t at = 0;
  return at;
}
void HandlePoll(InputState& in) {
  if (HandleScriptAt() >= HandleScript().size()) {
    in.buttons = 0;
    return;
  }
  const HandleStep& step = HandleScript()[HandleScriptAt()++];
  in.mouseX = static_cast<int16_t>(step.x);
  in.mouseY = static_cast<int16_t>(step.y);
  in.buttons = kButtonLeft;
}

// Every region the regions pass hands out, in order.
class HandleRegionRecorder : public ScoreWalkSink {
 public:
  void Region(SpecItem* d, int x, int y, int w, int h, DataPtr data) override {
    regions.push_back({d, x, y, w, h, data ? host::ToAddr32(data) : 0});
  }
  struct Seen {
    SpecItem* descriptor;
    int x, y, w, h;
    Ptr32 data;
  };
  std::vector<Seen> regions;
};

// One handle drag through the click routine: which end, the modifiers of
// the press, and whether they pin the time.
struct HandleCase {
  bool end;
  uint16_t modifiers;
  bool timeFixed;
};

class TwoPointHandleTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetScoreSelectionForTesting();
    ResetScoreDragForTesting();
    ResetScoreChangesForTesting();
    ResetScorePointsForTesting();
    ResetDraggedNotesForTesting();
    ResetScoreClicksForTesting();
    ResetTwoPointHandlesForTesting();
    ResetUndoForTesting();
    ResetChangeQueue();
    Preferences().SetUndoUnasked(true);
    ScoreClicks().clickHeld = [] { return true; };
    Input().modifiers = 0;
    CurrentTool() = kToolPointer;
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    Input() = InputState{};
    Preferences().SetUndoUnasked(false);
    ResetScoreClicksForTesting();
    ResetScoreDragForTesting();
    ResetTwoPointHandlesForTesting();
    ResetDraggedNotesForTesting();
    ResetScorePointsForTesting();
    ResetUndoForTesting();
    ResetScoreSelectionForTesting();
    NotationFixture::TearDown();
  }
  void Ready(bool selected) {
    seq = Staff(Join({HandleSlurCells(0, 8, 0, 8, 384, 24), NoteLine(0, 960, 4, 960, {67, 67, 67, 67})}), 2);
    Show(seq);
    ViewFromTheTopLeft(window->address());
    RefreshScoreWindow(window->address());
    ASSERT_GT(StaffCount(), 0);
    ClipTheWalkWide();
    if (selected) {
      ASSERT_EQ(SelectScoreObjectEx(0, Slur(), false, true), 1);
    }
    Record();
    ResetChangeQueue();
  }
  void Record() {
    HandleRegionRecorder rec;
    ScoreDrawPassIn(window->address(), kPassRegions, &rec);
    regions = rec.regions;
  }
  Ptr32 Slur() {
    for (int k = 0; Ptr32 e = EventAt(seq, k); ++k)
      if ((CellStatus(e) & 0xF0) == 0x70) return e;
    return 0;
  }
  // The regions of a descriptor, and the index of the first one.
  std::vector<HandleRegionRecorder::Seen> Of(SpecItem* d) const {
    std::vector<HandleRegionRecorder::Seen> out;
    for (const auto& r : regions)
      if (r.descriptor == d) out.push_back(r);
    return out;
  }
  int IndexOf(SpecItem* d) const {
    for (size_t i = 0; i < regions.size(); ++i)
      if (regions[i].descriptor == d) return static_cast<int>(i);
    return -1;
  }
  std::vector<uint8_t> Bytes() {
    const Ptr32 list = SeqEvents(seq);
    const int32_t n = orvandel::ListBytes(list) + static_cast<int32_t>(kEventCellSize);
    const uint8_t* p = host::HostPtr(list);
    return std::vector<uint8_t>(p, p + n);
  }
  int Space() {
    EXPECT_EQ(SelectStaff(0), 1);
    return std::max(1, CurrentStaff().staffSpace * ScoreScale().ppi / 1024);
  }
  // Presses on a handle region (its centre) through its click routine,
  // follows the steps and releases.
  void PressHandle(const HandleRegionRecorder::Seen& handle, bool end, const std::vector<HandleStep>& steps, uint16_t modifiers) {
    HandleScript() = steps;
    HandleScriptAt() = 0;
    SetMousePollRoutine(&HandlePoll);
    Input().mouseX = static_cast<int16_t>(handle.x + handle.w / 2);
    Input().mouseY = static_cast<int16_t>(handle.y + handle.h / 2);
    Input().modifiers = modifiers;
    Input().buttons = kButtonLeft;
    Input().clickCount = 1;
    ASSERT_EQ(SelectStaff(0), 1);
    ScoreDraw().currentLine = 0;
    SpecItem* item = end ? &TwoPointHandleRegions().end.item : &TwoPointHandleRegions().start.item;
    if (end) ClickTwoPointEndHandle(item, handle.x, handle.y, host::HostPtr(handle.data));
    else ClickTwoPointStartHandle(item, handle.x, handle.y, host::HostPtr(handle.data));
    SetMousePollRoutine(nullptr);
    Input().modifiers = 0;
  }

  // Drags a handle of the selected slur a beat right and a staff space up
  // through the click routine, checks the drop and undoes it.
  void RunHandle(const HandleCase& c) {
    const auto handles = Of(c.end ? &TwoPointHandleRegions().end.item : &TwoPointHandleRegions().start.item);
    ASSERT_EQ(handles.size(), 1u);
    const std::vector<uint8_t> before = Bytes();
    const int s = Space();
    const int x = handles[0].x + handles[0].w / 2, y = handles[0].y + handles[0].h / 2;
    const int beat = ClockToX(window->address(), At(960)) - ClockToX(window->address(), At(0));
    const int outlinesBefore = LastTwoPointOutline().boxes;
    PressHandle(handles[0], c.end, {{x, y}, {x + beat / 2, y - s / 2}, {x + beat, y - s}, {x + beat, y - s}}, c.modifiers);
    EXPECT_TRUE(LastScoreDrag().started);
    EXPECT_EQ(ScoreDragFlags(), 0) << "the flags go with the drag";
    // The outline: the dragged handle framed once and once more to remove it.
    EXPECT_EQ(LastTwoPointOutline().boxes - outlinesBefore, 2);
    const int reach = TwoPointHandleReach(s);
    EXPECT_EQ(LastTwoPointOutline().last.left, x - reach);
    EXPECT_EQ(LastTwoPointOutline().last.top, y - reach);
    // The handle vector: between the points, in sixteenths of the space.
    int vx = 0, vy = 0;
    ASSERT_TRUE(TwoPointHandleVector(handles[0].data, c.end, &vx, &vy));
    EXPECT_EQ(LastHandleVector().x, MakeHandleVector(vx, vy, s, 0).x);
    EXPECT_EQ(LastHandleVector().y, 0);
    EXPECT_NE(LastHandleVector().x, 0);
    const Ptr32 slur = Slur();
    ASSERT_NE(slur, 0u);
    const DragDeltas d = LastScoreDrag().last;
    if (c.timeFixed) {
      // The pinned time: the whole move is a graphic shift.
      EXPECT_EQ(d.time, 0);
      EXPECT_GT(d.horizontal, 0);
    } else {
      EXPECT_GT(d.time, 0);
    }
    EXPECT_GT(d.vertical, 0) << "up raises the point";
    EXPECT_EQ(PositionOfWord(CellWord(slur)), At(0)) << "the start stays where it is";
    const int32_t length = NoteLengthOfCell(CellWord(slur + kEventCellSize));
    if (c.timeFixed) {
      EXPECT_EQ(length, 1920 * kTicks) << "the time is pinned";
    } else {
      EXPECT_EQ(length, 1920 * kTicks + d.time);
    }
    // The dragged point takes the graphic shifts, nothing else does.
    const ScoreSymbolCellsRef cells(slur);
    const int moved = c.end ? 1 : 0, still = c.end ? 0 : 1;
    EXPECT_EQ(cells.SlurPointX(moved), d.horizontal);
    EXPECT_EQ(cells.SlurPointY(moved), 8 + d.vertical);
    EXPECT_EQ(cells.SlurPointX(still), 0) << "the other end stays";
    EXPECT_EQ(cells.SlurPointY(still), 8);
    EXPECT_EQ(cells.SlurControlPlace(0), 384) << "the control points stay";
    EXPECT_EQ(cells.SlurControlPlace(1), 16000);
    EXPECT_EQ(cells.SlurControlHeight(0), 24);
    EXPECT_EQ(cells.SlurControlHeight(1), 24);
    EXPECT_STREQ(GetUndoName(), "Drag");
    DoUndo();
    EXPECT_EQ(Bytes(), before);
  }

  int32_t seq = -1;
  std::vector<HandleRegionRecorder::Seen> regions;
};

TEST_F(TwoPointHandleTest, OnlyASelectedSlurHasHandlesAndTheyLieOverItsBoxAtItsPoints) {
  Ready(false);
  ASSERT_EQ(Of(&ScoreHitRegions().scoreSymbol.item).size(), 1u);
  EXPECT_TRUE(Of(&TwoPointHandleRegions().start.item).empty());
  EXPECT_TRUE(Of(&TwoPointHandleRegions().end.item).empty());
  int vx = 0, vy = 0;
  EXPECT_FALSE(TwoPointHandleVector(Slur(), true, &vx, &vy));

  ASSERT_EQ(SelectScoreObjectEx(0, Slur(), false, true), 1);
  Record();
  const auto box = Of(&ScoreHitRegions().scoreSymbol.item);
  const auto start = Of(&TwoPointHandleRegions().start.item), end = Of(&TwoPointHandleRegions().end.item);
  ASSERT_EQ(box.size(), 1u);
  ASSERT_EQ(start.size(), 1u);
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(start[0].data, Slur());
  EXPECT_EQ(end[0].data, Slur());
  // Registered after the box: the hit walk keeps the last region it meets.
  EXPECT_GT(IndexOf(&TwoPointHandleRegions().start.item), IndexOf(&ScoreHitRegions().scoreSymbol.item));
  EXPECT_GT(IndexOf(&TwoPointHandleRegions().end.item), IndexOf(&ScoreHitRegions().scoreSymbol.item));
  // Square, centred on the slur's ends: the start at tick 0, the end at
  // tick 1920, both at the same height (equal y offsets), inside the box.
  const int reach = TwoPointHandleReach(Space());
  for (const auto& h : {start[0], end[0]}) {
    EXPECT_EQ(h.w, 2 * reach + 1);
    EXPECT_EQ(h.h, 2 * reach + 1);
  }
  EXPECT_EQ(start[0].y, end[0].y);
  EXPECT_GT(end[0].x, start[0].x);
  EXPECT_GE(start[0].x + reach, box[0].x);
  EXPECT_LE(end[0].x + reach, box[0].x + box[0].w);
  ASSERT_TRUE(TwoPointHandleVector(Slur(), true, &vx, &vy));
  EXPECT_EQ(vx, end[0].x - start[0].x);
  EXPECT_EQ(vy, 0);
  ASSERT_TRUE(TwoPointHandleVector(Slur(), false, &vx, &vy));
  EXPECT_EQ(vx, start[0].x - end[0].x);
}

TEST_F(TwoPointHandleTest, TheEndHandleWithAltKeepsTheTimeAndMovesOnlyTheEndPoint) {
  Ready(true);
  RunHandle({true, kModAlt, true});
}

TEST_F(TwoPointHandleTest, TheStartHandleWithAltKeepsTheTimeAndMovesOnlyTheStartPoint) {
  Ready(true);
  RunHandle({false, kModAlt, true});
}

TEST_F(TwoPointHandleTest, TheEndHandleDraggedABeatRightLengthensTheSlur) {
  Ready(true);
  RunHandle({true, 0, false});
}

TEST_F(TwoPointHandleTest, AHandleReleasedWhereItWasPressedChangesNothingAndLeavesNoOutline) {
  Ready(true);
  const auto end = Of(&TwoPointHandleRegions().end.item);
  ASSERT_EQ(end.size(), 1u);
  const std::vector<uint8_t> before = Bytes();
  const int undoBefore = UndoStepType();
  const int x = end[0].x + end[0].w / 2, y = end[0].y + end[0].h / 2;
  PressHandle(end[0], true, {{x, y}, {x, y}}, 0);
  EXPECT_FALSE(LastScoreDrag().last.Any());
  EXPECT_EQ(LastTwoPointOutline().boxes % 2, 0) << "every outline drawn is taken off";
  EXPECT_GT(LastTwoPointOutline().boxes, 0);
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(UndoStepType(), undoBefore) << "no undo step";
}

TEST_F(TwoPointHandleTest, OtherToolsOnAHandleDoWhatTheyDoOnTheObject) {
  Ready(true);
  const auto end = Of(&TwoPointHandleRegions().end.item);
  ASSERT_EQ(end.size(), 1u);
  struct Seen {
    int drags = 0, selects = 0, clears = 0, flags = -1;
  };
  static Seen seen;
  seen = Seen{};
  ScoreClicks().dragHandle = [](DataPtr, int flags, int, int) {
    ++seen.drags;
    seen.flags = flags;
  };
  ScoreClicks().selectObject = [](DataPtr) { ++seen.selects; };
  ScoreClicks().clearSelection = [] { ++seen.clears; };
  struct Case {
    uint8_t tool;
    uint16_t modifiers;
    bool held;
    int drags, selects, clears, flags;
  };
  const Case cases[] = {
      {kToolPointer, 0, true, 1, 1, 0, kDragEndPoint},
      {kToolPointer, kModAlt, true, 1, 1, 0, kDragEndPoint | kDragTimeFixed},
      {kToolScorePalette, 0, true, 1, 1, 0, kDragEndPoint},
      {kToolPointer, 0, false, 0, 1, 0, -1},
      {kToolEraser, 0, true, 0, 1, 1, -1},
      {kToolMute, 0, true, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    seen = Seen{};
    CurrentTool() = c.tool;
    Input().modifiers = c.modifiers;
    ScoreClicks().clickHeld = c.held ? +[] { return true; } : +[] { return false; };
    ClickTwoPointEndHandle(&TwoPointHandleRegions().end.item, end[0].x, end[0].y, host::HostPtr(end[0].data));
    EXPECT_EQ(seen.drags, c.drags);
    EXPECT_EQ(seen.selects, c.selects);
    EXPECT_EQ(seen.clears, c.clears);
    EXPECT_EQ(seen.flags, c.flags);
  }
  Input().modifiers = 0;
  CurrentTool() = kToolPointer;
}

}  // namespace
}  // namespace orvandel::testing
