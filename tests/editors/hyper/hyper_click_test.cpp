// Presses in a controller lane of a hyper window, one table over
// modifiers, place and gesture (short, held with a move, double), run with
// scripted mouse input in virtual time: a short press on an event deletes
// it, a drag replaces the range and draws the ramp, Ctrl moves the events
// from the picked one on, Shift takes the value from the upward movement,
// Shift+Ctrl double click deletes the lane.  Each names "Hyper Draw" and
// Undo gives the sequence's bytes back.  Then the pick, the sustain
// snapping, the velocity lane and the window's own content.
#include "editors/hyper/lane_clicks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editors/hyper/hyper_window.h"
#include "editors/hyper/lane_drawing.h"
#include "editors/hyper/lane_event.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/hyper_lane_definition.h"
#include "song/undo.h"
#include "tests/editors/matrix/matrix_fixture.h"

namespace orvandel::testing {
// Named, so that the unity build's batches keep each file's helpers apart.
namespace hyper_click_cases {

constexpr host::POINT kNowhere{-30000, -30000};
constexpr int32_t kBeatUnits = 960 << 8;

// The scripted gesture: held at `at` for `moveAfter` ticks, then at `to`,
// released after `releaseAfter` ticks; one tick of virtual time a poll.
struct Gesture {
  host::POINT at{}, to{};
  int moveAfter = 1000;
  int releaseAfter = 2;
  uint32_t start = 0;
  bool released = false;
  host::HWND window = 0;
  // Called once at tick `watchAt` of the press, before the release.
  int watchAt = -1;
  std::function<void()> watch;
};
Gesture& G() {
  static Gesture g;
  return g;
}
void ScriptedPoll(InputState& in) {
  Gesture& g = G();
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  const int elapsed = static_cast<int>(TickCount() - g.start);
  if (g.watch && !g.released && g.watchAt >= 0 && elapsed >= g.watchAt) {
    g.watch();
    g.watch = nullptr;
  }
  const host::POINT p = elapsed >= g.moveAfter ? g.to : g.at;
  in.mouseX = static_cast<int16_t>(p.x);
  in.mouseY = static_cast<int16_t>(p.y);
  host::POINT screen = p;
  host::ClientToScreen(g.window, &screen);
  host::InjectMouseMove(screen);
  FlushMouseMessages();
  if (!g.released && elapsed >= g.releaseAfter) {
    host::InjectMouseButton(0, false, kNowhere);
    FlushMouseMessages();
    g.released = true;
  }
  in.buttons = g.released ? 0 : kButtonLeft;
}

struct PressSetup {
  FrameRect box;
  uint16_t modifiers = 0;
  int clicks = 1;
};
PressSetup& PressNow() {
  static PressSetup p;
  return p;
}

class HyperClickTest : public MatrixWindowFixture {
 protected:
  void SetUp() override {
    MatrixWindowFixture::SetUp();
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
    seq = NewSeqWith({Ctl(0, 1, 50), Ctl(0, 7, 100), Ctl(4, 7, 20), Ctl(8, 7, 100)});
  }
  void StopInput() override {
    SetMousePollRoutine(nullptr);
    if (host::GetCapture()) host::ReleaseCapture();
    Input().clickCount = 0;
    Input().modifiers = 0;
    Input().buttons = 0;
    host::InjectMouseButton(0, false, kNowhere);
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
  }
  void CloseWindows() override {
    MatrixWindowFixture::CloseWindows();
    if (template_) DisposeHandle(template_);
    template_ = 0;
  }
  static Cell Ctl(int beat, int number, int value, uint8_t channel = 0) {
    return {static_cast<uint32_t>(kBarOnePosition + beat * kBeatUnits) | static_cast<uint32_t>(0xB0 | channel),
            static_cast<uint16_t>(number << 8 | value)};
  }
  // A window of the hyper type on the sequence: the arrange window's
  // template with the hyper type.
  void OpenHyper(int32_t sequence, uint8_t channelByte, uint8_t kind) {
    template_ = NewHandleClear(kEditorWindowSize);
    ASSERT_NE(template_, 0u);
    HLock(template_);
    std::memcpy(host::HostPtr(HandleData(template_)), host::HostPtr(WindowTypeTemplate(WT_ARRANGE)), kEditorWindowSize);
    EditorWindowRef t(HandleData(template_));
    t.SetType(WT_HYPER);
    t.SetViewWord(0);
    t.SetSequence(static_cast<int16_t>(sequence));
    t.SetZoomH(12);
    t.SetScrollX(0);
    t.SetScrollY(0);
    record = CreateEditorWindow(HandleData(template_), "Lane", WT_HYPER & 0x3F, 20, 20, 0x20080008, sequence);
    ASSERT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    LaneDefinitionRef lane(LaneDefinitionRef::InEditorWindow(Window()));
    lane.SetChannelByte(channelByte);
    lane.SetKind(kind);
    Redraw();
  }
  // The lane's box: the content box (the lane fills it).
  FrameRect Lane() const { return Content(); }
  int BeatX(int beat) const { return XOf(kBarOnePosition + beat * kBeatUnits); }
  // A y inside the lane at which the mouse gives the value.
  int YOf(int value, bool velocity = false) const {
    const FrameRect b = Lane();
    for (int y = b.y + b.h; y >= b.y; --y)
      if (LaneValueFromY(y, b.y, b.h, velocity) >= value) return y;
    return b.y;
  }

  static void RunPress() {
    PressSetup& p = PressNow();
    WalkContext& walk = Walk();
    walk.x = static_cast<int16_t>(p.box.x);
    walk.y = static_cast<int16_t>(p.box.y);
    walk.w = static_cast<int16_t>(p.box.w);
    walk.h = static_cast<int16_t>(p.box.h);
    Input().eventKind = kEventMousePress;
    Input().mouseX = static_cast<int16_t>(G().at.x);
    Input().mouseY = static_cast<int16_t>(G().at.y);
    Input().modifiers = p.modifiers;
    Input().clickCount = static_cast<int16_t>(p.clicks);
    Input().buttons = kButtonLeft;
    StampMouseDown();
    HyperItemClick(HyperLaneItem(), p.box.x, p.box.y, nullptr);
  }
  void Run(uint16_t modifiers, int clicks, host::POINT at, host::POINT to, int moveAfter, int releaseAfter) {
    G() = Gesture{at, to, moveAfter, releaseAfter, TickCount(), false, record->window, watchAt_, watch_};
    watch_ = nullptr;
    watchAt_ = -1;
    PressNow() = PressSetup{Lane(), modifiers, clicks};
    host::POINT screen = at;
    host::ClientToScreen(record->window, &screen);
    host::InjectMouseButton(0, true, screen);
    FlushMouseMessages();
    SetMousePollRoutine(&ScriptedPoll);
    CallWindowHandler(record, &RunPress);
    SetMousePollRoutine(nullptr);
  }
  // The lane's events as (beat, value) in order, marks shown as value + 1000.
  std::vector<std::pair<int, int>> LaneEvents(int number = 7) {
    std::vector<std::pair<int, int>> out;
    for (const Cell& c : Cells(seq)) {
      if ((c.word & 0xF0) != 0xB0 || ((c.data >> 8) & 0x7F) != number) continue;
      const int32_t at = PositionOfWord(c.word) - kBarOnePosition;
      const int value = (c.data & 0x7F) + ((c.data & kLaneLineMark) ? 1000 : 0);
      out.push_back({at % kBeatUnits == 0 ? at / kBeatUnits : -1, value});
    }
    return out;
  }

  int32_t seq = 0;
  Handle template_ = 0;
  // What the next Run calls at its tick watchAt_ while the button is held.
  std::function<void()> watch_;
  int watchAt_ = -1;
};

std::vector<Cell> Unselected(std::vector<Cell> cells) {
  for (Cell& c : cells)
    if (!IsContinuationWord(c.word)) c.data = static_cast<uint16_t>(c.data & ~kSelectedBit);
  return cells;
}

TEST_F(HyperClickTest, TheWindowOfTheHyperTypeDrawsItsLaneAndOffersItForClicks) {
  OpenHyper(seq, 0x10, 7);
  EXPECT_EQ(EditorFrameRef(Window()).HeaderHeight(), kHyperRulerHeight);
  EXPECT_EQ(LastLaneDrawing().handles, 3) << "the window's own lane: volume";
  EXPECT_EQ(LastLaneDrawing().colour, 11);
  const FrameRect b = Lane();
  EXPECT_EQ(LaneYOfValue(100, b.y, b.h) - 1 >= b.y, true);
  // The handle of the first point, in the volume colour, on the screen.
  EXPECT_EQ(At(BeatX(0), LaneYOfValue(100, b.y, b.h)), EntryRgb(11));
  // The same window on its modulation lane.
  LaneDefinitionRef(LaneDefinitionRef::InEditorWindow(Window())).SetKind(1);
  Redraw();
  EXPECT_EQ(LastLaneDrawing().handles, 1);
}

enum class Hold { kShort, kHeld, kDouble };
struct PressCase {
  const char* name;
  int beat;     // where the press lands (beats after bar 1)
  int value;    // and at which value
  uint16_t modifiers;
  Hold hold;
  int toBeat, toValue;  // the move while held (-1: no move)
  std::vector<std::pair<int, int>> volume;  // the volume events afterwards (beat -1: between beats)
  bool anyRamp;         // some events between beats carry the line mark
};

const PressCase kPressCases[] = {
    {"AShortPressOnAnEventDeletesIt", 4, 20, 0, Hold::kShort, -1, 0, {{0, 100}, {8, 100}}, false},
    {"AShortPressOffTheEventsPutsOneThere", 6, 60, 0, Hold::kShort, -1, 0,
     {{0, 100}, {4, 20}, {6, 60}, {8, 100}}, false},
    {"ADragReplacesTheRangeAndRampsToTheRelease", 0, 100, 0, Hold::kHeld, 6, 40,
     {{0, 100}, {6, 40}, {8, 100}}, true},
    {"ADragLeftRampsFromTheReleaseToTheStart", 8, 100, 0, Hold::kHeld, 5, 30,
     {{0, 100}, {4, 20}, {5, 30}, {8, 100}}, true},
    {"CtrlMovesTheEventsFromThePickedOneOn", 4, 20, kModCtrl, Hold::kHeld, 5, 30, {{0, 100}, {5, 30}, {9, 110}},
     false},
    {"ShiftCtrlDoubleClickDeletesTheLane", 4, 20, kModShift | kModCtrl, Hold::kDouble, -1, 0, {}, false},
};

class HyperPress : public HyperClickTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(HyperPress, ChangesTheLaneAndUndoGivesItBack) {
  const PressCase& pc = GetParam();
  OpenHyper(seq, 0x10, 7);
  DeselectSeq(seq, false);
  const std::vector<Cell> before = Cells(seq);
  const host::POINT at{BeatX(pc.beat), YOf(pc.value)};
  const host::POINT to = pc.toBeat >= 0 ? host::POINT{BeatX(pc.toBeat), YOf(pc.toValue)} : at;
  const bool held = pc.hold == Hold::kHeld;
  Run(pc.modifiers, pc.hold == Hold::kDouble ? 2 : 1, at, to, held ? 60 : 1000, held ? 80 : 2);
  // The ramp's events carry the line mark; the table lists the others.
  std::vector<std::pair<int, int>> onBeats;
  bool ramp = false;
  for (const auto& e : LaneEvents()) {
    if (e.second >= 1000) {
      ramp = true;
      continue;
    }
    onBeats.push_back(e);
  }
  EXPECT_EQ(onBeats, pc.volume);
  EXPECT_EQ(ramp, pc.anyRamp);
  EXPECT_EQ(LaneEvents(1), (std::vector<std::pair<int, int>>{{0, 50}})) << "the modulation is not of the lane";
  EXPECT_STREQ(GetUndoName(), kHyperDrawUndo);
  DoUndo();
  // The undo image is saved before the press selects anything, except for
  // the whole lane's delete, which selects the lane first.
  if (pc.hold == Hold::kDouble)
    EXPECT_EQ(Unselected(Cells(seq)), Unselected(before)) << "undo gives the events back";
  else
    EXPECT_EQ(Cells(seq), before) << "undo gives the exact events back";
}

INSTANTIATE_TEST_SUITE_P(Presses, HyperPress, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST_F(HyperClickTest, DeletingTheWholeLaneSparesSelectedEventsOfOtherKinds) {
  OpenHyper(seq, 0x10, 7);
  DeselectSeq(seq, false);
  SetCellSelected(EventAt(seq, 0), true);  // the modulation event
  Run(kModShift | kModCtrl, 2, {BeatX(4), YOf(20)}, {BeatX(4), YOf(20)}, 1000, 2);
  EXPECT_TRUE(LastHyperPress().wholeLaneDeleted);
  EXPECT_TRUE(LaneEvents().empty());
  EXPECT_EQ(LaneEvents(1), (std::vector<std::pair<int, int>>{{0, 50}})) << "only the lane's events go";
  EXPECT_EQ(LastLaneDrawing().handles, 0) << "the lane drawn empty";
}

TEST_F(HyperClickTest, TheRampLiesBetweenItsEndsWithValuesInOrder) {
  OpenHyper(seq, 0x10, 7);
  Run(0, 1, {BeatX(0), YOf(100)}, {BeatX(6), YOf(40)}, 60, 80);
  const std::vector<std::pair<int, int>> lane = LaneEvents();
  // From 100 at beat 0 down to 40 at beat 6: each ramp event marked, its
  // value below the one before and above the end.
  int previous = 100;
  int ramp = 0;
  int32_t lastAt = kBarOnePosition;
  for (const Cell& c : Cells(seq)) {
    if ((c.word & 0xF0) != 0xB0 || ((c.data >> 8) & 0x7F) != 7 || !(c.data & kLaneLineMark)) continue;
    const int value = c.data & 0x7F;
    const int32_t at = PositionOfWord(c.word);
    EXPECT_LT(value, previous);
    EXPECT_GT(value, 40);
    EXPECT_GT(at, lastAt);
    EXPECT_LT(at, kBarOnePosition + 6 * kBeatUnits);
    previous = value;
    lastAt = at;
    ++ramp;
  }
  EXPECT_GT(ramp, 10);
  EXPECT_EQ(ramp, LastHyperPress().lineEvents);
  // The press drew the lane as it left it: the ramp as one line, its end
  // in the window.
  EXPECT_EQ(LastLaneDrawing().handles, 4) << "100, the ramp's last event, 40, 100";
  EXPECT_EQ(At(BeatX(6), LaneYOfValue(40, Lane().y, Lane().h)), EntryRgb(11));
  // The next press purges the ramp's marked events before it picks.
  Run(0, 1, {BeatX(8), YOf(100)}, {BeatX(8), YOf(100)}, 1000, 2);
  for (const auto& e : LaneEvents()) EXPECT_LT(e.second, 1000) << e.first;
}

TEST_F(HyperClickTest, ShiftTakesTheValueFromTheUpwardMovement) {
  OpenHyper(seq, 0x10, 7);
  // From the event of 20 at beat 4, 9 pixels up with Shift, released at
  // beat 6: value 29 there.
  Run(kModShift, 1, {BeatX(4), YOf(20)}, {BeatX(6), YOf(20) - 9}, 60, 80);
  EXPECT_EQ(LastHyperPress().value, 29);
  const auto lane = LaneEvents();
  EXPECT_NE(std::find(lane.begin(), lane.end(), std::pair<int, int>{6, 29}), lane.end());
}

TEST_F(HyperClickTest, TheSustainLaneSnapsDraggedValues) {
  seq = NewSeqWith({Ctl(0, 64, 0)});
  OpenHyper(seq, 0x10, 64);
  struct Case {
    int dragged, expected;
  };
  for (const Case& c : {Case{90, 127}, Case{30, 0}, Case{60, 60}}) {
    SCOPED_TRACE(c.dragged);
    ASSERT_EQ(LaneValueFromY(YOf(c.dragged), Lane().y, Lane().h, false), c.dragged);
    Run(0, 1, {BeatX(2), YOf(50)}, {BeatX(3), YOf(c.dragged)}, 60, 80);
    EXPECT_EQ(LastHyperPress().value, c.expected);
    const auto lane = LaneEvents(64);
    EXPECT_NE(std::find(lane.begin(), lane.end(), std::pair<int, int>{3, c.expected}), lane.end());
    for (const auto& e : lane) EXPECT_LT(e.second, 1000) << "the sustain pedal gets no ramp";
  }
}

TEST_F(HyperClickTest, TheVelocityLaneChangesOnlySelectedNotesAndNothingOutsideThem) {
  seq = NewSeqWith({Note(kBarOnePosition, 60, 80, true), Length(kBeatUnits), Note(kBarOnePosition + 2 * kBeatUnits, 62, 90, true),
                    Length(kBeatUnits), Note(kBarOnePosition + 4 * kBeatUnits, 64, 100), Length(kBeatUnits)});
  OpenHyper(seq, 0x10, kLaneVelocity);
  const std::vector<Cell> before = Cells(seq);
  // Outside every note: nothing changes.
  Run(0, 1, {BeatX(7), YOf(50, true)}, {BeatX(7), YOf(10, true)}, 60, 80);
  EXPECT_EQ(Cells(seq), before);
  // On the first note, dragged to 100: both selected notes gain 20.
  Run(0, 1, {BeatX(0) + 2, YOf(80, true)}, {BeatX(0) + 2, YOf(100, true)}, 60, 80);
  EXPECT_TRUE(LastHyperPress().velocities);
  const std::vector<Cell> after = Cells(seq);
  EXPECT_EQ(after[0].data & 0x7F, 100);
  EXPECT_EQ(after[2].data & 0x7F, 110);
  EXPECT_EQ(after[4].data & 0x7F, 100) << "the unselected note keeps its velocity";
  DoUndo();
  EXPECT_EQ(Unselected(Cells(seq)), Unselected(before));
}

// While a velocity drag is held the lane shows the selected notes at the
// velocities the release gives them, kept inside 1..127 as the release
// keeps them; the release makes those velocities.
TEST_F(HyperClickTest, AVelocityDragShowsTheNewVelocitiesBeforeTheRelease) {
  seq = NewSeqWith({Note(kBarOnePosition, 60, 80, true), Length(kBeatUnits), Note(kBarOnePosition + 2 * kBeatUnits, 62, 90, true),
                    Length(kBeatUnits), Note(kBarOnePosition + 4 * kBeatUnits, 64, 100), Length(kBeatUnits)});
  OpenHyper(seq, 0x10, kLaneVelocity);
  const FrameRect b = Lane();
  auto lanePixels = [&] { return Pixels(record, b.x, b.y, b.w, b.h); };
  struct Case {
    int draggedTo, first, second;
  };
  const Case cases[] = {{100, 100, 110}, {127, 117, 127}, {40, 40, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draggedTo);
    Redraw();
    const std::vector<host::COLORREF> before = lanePixels();
    std::vector<host::COLORREF> held;
    watch_ = [&] { held = lanePixels(); };
    watchAt_ = 70;
    Run(0, 1, {BeatX(0) + 2, YOf(80, true)}, {BeatX(0) + 2, YOf(c.draggedTo, true)}, 60, 80);
    ASSERT_FALSE(held.empty()) << "watched before the release";
    EXPECT_NE(held, before) << "the held drag shows its change";
    EXPECT_EQ(held, lanePixels()) << "as the release makes it";
    const std::vector<Cell> after = Cells(seq);
    EXPECT_EQ(after[0].data & 0x7F, c.first);
    EXPECT_EQ(after[2].data & 0x7F, c.second);
    EXPECT_EQ(after[4].data & 0x7F, 100) << "the unselected note keeps its velocity";
    DoUndo();
  }
}

TEST_F(HyperClickTest, ThePickSelectsTheBoxAndAnswersTheNearest) {
  const LaneEvent volume = MakeLaneEvent(0x10, 7, 0);
  const int32_t b = kBarOnePosition;
  struct Case {
    int32_t from, to, near;
    int nearValue, low, high;
    int expected;  // the beat of the answer, -1 none
    int selected;
  };
  const Case cases[] = {
      {b, b + 8 * kBeatUnits, b + 3 * kBeatUnits, 20, 0, 127, 4, 3},
      {b, b + 8 * kBeatUnits, b + 1 * kBeatUnits, 100, 0, 127, 0, 3},
      {b, b + 8 * kBeatUnits, b + 4 * kBeatUnits, 100, 90, 127, 0, 2},  // 20 lies outside the values
      {b + 5 * kBeatUnits, b + 6 * kBeatUnits, b, 0, 0, 127, -1, 0},
  };
  for (const Case& c : cases) {
    DeselectSeq(seq, false);
    const Ptr32 picked = PickLaneEvent(seq, c.from, c.to, c.near, c.nearValue, c.low, c.high, volume);
    const int beat = picked ? (PositionOfWord(CellWord(picked)) - b) / kBeatUnits : -1;
    EXPECT_EQ(beat, c.expected) << c.near;
    int selected = 0;
    for (const Cell& cell : Cells(seq)) selected += (cell.data & kSelectedBit) != 0;
    EXPECT_EQ(selected, c.selected);
  }
}

}  // namespace hyper_click_cases
}  // namespace orvandel::testing
