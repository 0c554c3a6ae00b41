// The lane inside a Launch box of the arrange window: drawn under the box's
// name line when its sequence asks for the in-place view (and not
// otherwise), and a pointer press in it edits the lane through the box,
// the Launch's place in the song shifting the positions; Undo gives the
// sequence's events back.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editors/arrange/launch_box_contents.h"
#include "editors/arrange/launch_clicks.h"
#include "editors/common/toolbox.h"
#include "editors/hyper/lane_clicks.h"
#include "editors/hyper/lane_drawing.h"
#include "editors/hyper/lane_event.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "platform/colour_table.h"
#include "platform/tick_clock.h"
#include "song/hyper_lane_definition.h"
#include "song/undo.h"
#include "tests/editors/arrange/launch_box_support.h"

namespace orvandel::testing {
// Named, so that the unity build's batches keep each file's helpers apart.
namespace in_place_lane_cases {

constexpr int32_t kBeatUnits = 960 << 8;

// The press's script: the mouse at `at`, after `moveAfter` ticks at `to`,
// the button up after `releaseAfter`; a tick of virtual time a poll.
struct LaneScript {
  host::POINT at{}, to{};
  int moveAfter = 1000, releaseAfter = 2;
  uint32_t start = 0;
  bool released = false;
};
LaneScript& Script() {
  static LaneScript s;
  return s;
}
void TickPerPoll() {
  LaneScript& s = Script();
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  const int elapsed = static_cast<int>(TickCount() - s.start);
  const host::POINT p = elapsed >= s.moveAfter ? s.to : s.at;
  if (!s.released) host::InjectMouseMove(p);
  if (!s.released && elapsed >= s.releaseAfter) {
    host::InjectMouseButton(0, false, p);
    s.released = true;
  }
}

class InPlaceLaneTest : public ArrangeDrawingTest {
 protected:
  void SetUp() override {
    ArrangeDrawingTest::SetUp();
    host::SetFocus(Port().window);
    host::ResetMessageQueueForTesting();
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
    rowHeight = 60;
    seq = Place(1, 2, 4, "H", 0);
    LaneDefinitionRef lane(LaneDefinitionRef::InSequenceHeader(GetSeqPtr(seq)));
    lane.SetChannelByte(0x10);
    lane.SetKind(7);
    AddVolume({{1, 100}, {4, 20}, {8, 100}});
    // Volume's colour, one no other part of the box uses.
    ColourEntryRef(11).Put(ColourTableEntry{0xE000, 0x1000, 0x1000});
  }
  void TearDown() override {
    SetMousePollObserver(nullptr);
    if (host::GetCapture()) host::ReleaseCapture();
    host::InjectMouseButton(0, false, host::POINT{0, 0});
    MouseButtons();
    Input().clickCount = 0;
    Input().modifiers = 0;
    CurrentTool() = kToolPointer;
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    ArrangeDrawingTest::TearDown();
  }
  void AddVolume(const std::vector<std::pair<int, int>>& events) {
    dirty();
    Ptr32 first = SeqEvents(seq);
    const uint32_t at = first - GetSeqPtr(seq);
    ASSERT_EQ(InsertEventSpace(first, static_cast<int32_t>(events.size())), 0);
    first = GetSeqPtr(seq) + at;
    for (size_t i = 0; i < events.size(); ++i) {
      host::Store32(first + i * kEventCellSize, 0,
                    static_cast<uint32_t>(kBarOnePosition + events[i].first * kBeatUnits) | 0xB0u);
      host::Store16(first + i * kEventCellSize, 4, static_cast<uint16_t>(7 << 8 | events[i].second));
    }
    EndSongEdit();
  }
  std::vector<std::pair<int, int>> Volume() {
    std::vector<std::pair<int, int>> out;
    const Ptr32 list = SeqEvents(seq);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      const int32_t at = PositionOfWord(CellWord(c)) - kBarOnePosition;
      out.push_back({at % kBeatUnits == 0 ? at / kBeatUnits : -1, CellData(c) & 0xFF});
    }
    return out;
  }
  std::vector<uint8_t> Events() {
    const Ptr32 list = SeqEvents(seq);
    const CellSpan span = ListSpan(list);
    std::vector<uint8_t> out;
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      const uint8_t* p = host::HostPtr(c);
      out.insert(out.end(), p, p + kEventCellSize);
    }
    return out;
  }
  // The Launch's box on row 1 (bar 2, four bars) and its lane inside it:
  // the view's area under the name line, the lane one pixel inside.
  FrameRect Box() const { return FrameRect{BarX(2), RowY(1), 4 * kBarPixels, rowHeight}; }
  FrameRect LaneBox() const {
    const FrameRect b = Box();
    return FrameRect{b.x + 2, b.y + kBoxNameLine + 1, b.w - 3, b.h - 20};
  }
  int BeatX(int beat) const { return BarX(2) + beat * (kBarPixels / 4); }
  void Press(host::POINT at, host::POINT to, bool held) {
    WalkContext& walk = Walk();
    const FrameRect b = Box();
    walk.x = static_cast<int16_t>(b.x);
    walk.y = static_cast<int16_t>(b.y);
    walk.w = static_cast<int16_t>(b.w);
    walk.h = static_cast<int16_t>(b.h);
    Script() = LaneScript{at, to, held ? 60 : 1000, held ? 80 : 2, TickCount(), false};
    SetMousePollObserver(&TickPerPoll);
    host::InjectMouseButton(0, true, at);
    MouseButtons();
    Input().eventKind = kEventMousePress;
    StampMouseDown();
    Input().mouseX = static_cast<int16_t>(at.x);
    Input().mouseY = static_cast<int16_t>(at.y);
    Input().modifiers = 0;
    Input().clickCount = 1;
    CurrentTool() = kToolPointer;
    ClickLaunch(LaunchItem(), walk.x, walk.y, host::HostPtr(LaunchOf(seq)));
    SetMousePollObserver(nullptr);
  }
  static host::COLORREF Entry(int entry) { return ColourOfEntry(entry) & 0x00FFFFFF; }
  int32_t seq = -1;
};

TEST_F(InPlaceLaneTest, TheBoxShowsTheLaneOnlyWhenItsSequenceAsks) {
  struct Case {
    uint8_t flag;
    int handles;
  };
  for (const Case& c : {Case{1, 3}, Case{0, 0}}) {
    SCOPED_TRACE(int{c.flag});
    SequenceRef(GetSeqPtr(seq)).SetInPlaceHyper(c.flag);
    LastLaneDrawing() = LaneDrawStats{};
    EraseBox(0, 0, kWidth, kHeight);
    DrawRows();
    EXPECT_EQ(LastLaneDrawing().handles, c.handles);
    // The first point's handle a beat after bar 2 (the Launch's place).
    const FrameRect lane = LaneBox();
    const int y = LaneYOfValue(100, lane.y, lane.h);
    EXPECT_EQ(Pixel(BeatX(1), y) == Entry(11), c.flag != 0);
    EXPECT_EQ(Pixel(BeatX(4), LaneYOfValue(20, lane.y, lane.h)) == Entry(11), c.flag != 0);
  }
}

TEST_F(InPlaceLaneTest, AShortPressOnAPointOfTheBoxDeletesIt) {
  SequenceRef(GetSeqPtr(seq)).SetInPlaceHyper(1);
  // A short press on a Launch not yet selected only selects it.
  SetCellSelected(LaunchOf(seq), true);
  const std::vector<uint8_t> before = Events();
  const FrameRect lane = LaneBox();
  const host::POINT at{BeatX(4), LaneYOfValue(20, lane.y, lane.h)};
  Press(at, at, false);
  EXPECT_TRUE(LastHyperPress().deletedPicked);
  EXPECT_EQ(Volume(), (std::vector<std::pair<int, int>>{{1, 100}, {8, 100}}));
  EXPECT_STREQ(GetUndoName(), kHyperDrawUndo);
  DoUndo();
  std::vector<uint8_t> after = Events();
  for (size_t i = 4; i < after.size(); i += kEventCellSize) after[i + 1] &= 0x7F;  // selection bits
  std::vector<uint8_t> expected = before;
  for (size_t i = 4; i < expected.size(); i += kEventCellSize) expected[i + 1] &= 0x7F;
  EXPECT_EQ(after, expected);
}

TEST_F(InPlaceLaneTest, ADragInTheBoxPutsTheValueAtTheReleaseUnderTheMouse) {
  SequenceRef(GetSeqPtr(seq)).SetInPlaceHyper(1);
  const FrameRect lane = LaneBox();
  const host::POINT at{BeatX(1), LaneYOfValue(100, lane.y, lane.h)};
  const host::POINT to{BeatX(6), lane.y + lane.h - 3};  // the bottom of the values
  Press(at, to, true);
  EXPECT_TRUE(LastHyperPress().drawn);
  const std::vector<std::pair<int, int>> volume = Volume();
  // The event at beat 4 is gone, one at beat 6 holds the value under the
  // mouse, the ramp's events lie between.
  const int value = LaneValueFromY(to.y, lane.y, lane.h, false);
  EXPECT_EQ(LastHyperPress().value, value);
  EXPECT_EQ(volume.front(), (std::pair<int, int>{1, 100}));
  EXPECT_EQ(volume.back(), (std::pair<int, int>{8, 100}));
  bool at6 = false, at4 = false;
  for (const auto& e : volume) {
    at6 = at6 || e == std::pair<int, int>{6, value};
    at4 = at4 || e == std::pair<int, int>{4, 20};
  }
  EXPECT_TRUE(at6);
  EXPECT_FALSE(at4);
  EXPECT_GT(LastHyperPress().lineEvents, 0);
  // The box shows the ramp.
  LastLaneDrawing() = LaneDrawStats{};
  DrawRows();
  EXPECT_GE(LastLaneDrawing().handles, 4);
  EXPECT_GE(LastLaneDrawing().lines, 3);
  EXPECT_EQ(Pixel(to.x, LaneYOfValue(value, lane.y, lane.h)), Entry(11)) << "the release's handle";
  DoUndo();
  EXPECT_EQ(Volume(), (std::vector<std::pair<int, int>>{{1, 100}, {4, 20}, {8, 100}}));
}

}  // namespace in_place_lane_cases
}  // namespace orvandel::testing
