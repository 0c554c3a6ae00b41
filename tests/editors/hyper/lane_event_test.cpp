// The lane's event definition, matching, value axis, drawing rules and the
// line tool's steps, over tables of definitions and events.
#include "editors/hyper/lane_event.h"
#include "song/event_cells.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <utility>
#include <vector>

#include "platform/handle_memory.h"
#include "song/event_cell.h"

namespace orvandel::testing {
namespace {

// The channel byte, kind and instrument channel go into MakeLaneEvent; the remaining fields are
// what must come out.
struct DefinitionCase {
  const char* name;
  uint8_t channelByte, kind, instrumentChannel;
  uint8_t status, channel, number;
  int colourIndex;
};

// With bit 0x10 set, the channel byte's low nibble is the channel. Without it the instrument's
// channel is used and 0x80 is set in the lane's channel to say so: pan with instrument channel 5
// gives status 0xB5 and channel 0x85. The colour index is the kind plus 130 for each channel, here
// 10 + 5 * 130 = 660.
TEST(LaneEventTest, DefinitionsFromTheTwoLaneBytes) {
  const DefinitionCase cases[] = {
      {"volume on fixed channel 3", 0x12, 7, 5, 0xB2, 0x02, 7, 7 + 2 * 130},
      {"pan on the instrument's channel", 0x00, 10, 5, 0xB5, 0x85, 10, 10 + 5 * 130},
      {"pressure", 0x10, kLaneChannelPressure, 0, 0xD0, 0x00, kLaneAnyNumber, 129},
      {"bender", 0x1F, kLanePitchBend, 0, 0xEF, 0x0F, kLaneAnyNumber, 120 + 15 * 130},
      {"program", 0x11, kLaneProgram, 0, 0xC1, 0x01, kLaneAnyNumber, 121 + 130},
      {"velocity", 0x10, kLaneVelocity, 0, 0x90, 0x00, kLaneAnyNumber, 123},
      {"unknown kind is controller 0", 0x10, 140, 0, 0xB0, 0x00, 0, 130},
      // Bits above the channel nibble never reach the status or colour.
      {"stray high bits", 0xFF, 7, 0, 0xBF, 0x0F, 7, 7 + 15 * 130},
      {"instrument channel out of range", 0x00, 7, 0xF3, 0xB3, 0x83, 7, 7 + 3 * 130},
  };
  for (const DefinitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    LaneEvent lane = MakeLaneEvent(c.channelByte, c.kind, c.instrumentChannel);
    EXPECT_EQ(lane.status, c.status);
    EXPECT_EQ(lane.channel, c.channel);
    EXPECT_EQ(lane.number, c.number);
    EXPECT_EQ(lane.colourIndex, c.colourIndex);
    // The index is used to read the colour table, so it must stay below the table's size even for
    // odd input bytes.
    EXPECT_LT(lane.colourIndex, kLaneColourEntries);
  }
}

TEST(LaneEventTest, ColoursComeFromTheTableElseByController) {
  // An entry of 0 stands for no colour set. An all-zero table therefore gives the same default
  // colours as a null one.
  std::vector<uint8_t> table(kLaneColourEntries, 0);
  EXPECT_EQ(LaneColour(MakeLaneEvent(0x10, 7, 0), nullptr), 11);
  EXPECT_EQ(LaneColour(MakeLaneEvent(0x10, 10, 0), table.data()), 1);
  EXPECT_EQ(LaneColour(MakeLaneEvent(0x10, 1, 0), table.data()), 2);
  EXPECT_EQ(LaneColour(MakeLaneEvent(0x10, kLanePitchBend, 0), table.data()), 2);
  // This is the entry of controller 7 on channel nibble 4, index 527. The lane made from 0x13
  // reads index 397, still 0, and falls back to its default of 11.
  table[7 + 4 * 130] = 9;
  EXPECT_EQ(LaneColour(MakeLaneEvent(0x14, 7, 0), table.data()), 9);
  EXPECT_EQ(LaneColour(MakeLaneEvent(0x13, 7, 0), table.data()), 11) << "another channel's entry";
}

// The number goes into the high byte and the value into the low. A value of 0x80 or more
// deliberately reaches into the line mark's bit.
uint16_t LaneData(int number, int value) { return static_cast<uint16_t>((number << 8) | value); }

// The next field is the word of the cell after the event. It matters for notes, which need a
// length cell there; the other rows leave it 0.
struct MatchCase {
  const char* name;
  uint8_t channelByte, kind;
  uint8_t status;
  uint16_t data;
  uint32_t next;
  bool matches;
};

// A lane on a fixed channel compares the whole status, one on the instrument's channel just the
// kind in the high nibble: 0xBE matches a lane of status 0xB0, 0xDE does not. Number and velocity
// are compared without their flag bits, so 0x8701 is still controller 7, and a note with a low
// byte of 0x80 has velocity 0 and does not match.
TEST(LaneEventTest, EventsMatchByStatusChannelAndNumber) {
  const MatchCase cases[] = {
      {"fixed channel, same", 0x12, 7, 0xB2, LaneData(7, 100), 0, true},
      {"fixed channel, other channel", 0x12, 7, 0xB3, LaneData(7, 100), 0, false},
      {"other controller", 0x12, 7, 0xB2, LaneData(10, 100), 0, false},
      {"selected bit is not the number", 0x12, 7, 0xB2, static_cast<uint16_t>(0x8000 | LaneData(7, 1)), 0, true},
      {"instrument channel matches every channel", 0x00, 7, 0xBE, LaneData(7, 3), 0, true},
      {"instrument channel, other kind", 0x00, 7, 0xDE, LaneData(7, 3), 0, false},
      {"pressure any number", 0x10, kLaneChannelPressure, 0xD0, LaneData(55, 3), 0, true},
      {"bender", 0x00, kLanePitchBend, 0xE4, LaneData(0, 64), 0, true},
      {"program", 0x10, kLaneProgram, 0xC0, LaneData(12, 0), 0, true},
      {"note", 0x10, kLaneVelocity, 0x90, LaneData(60, 90), 0x00001280, true},
      {"note without velocity", 0x10, kLaneVelocity, 0x90, LaneData(60, 0), 0x00001280, false},
      {"note with no-length cell", 0x10, kLaneVelocity, 0x90, LaneData(60, 90), kNoLengthCell, false},
      {"a note whose only velocity bit is the line mark", 0x10, kLaneVelocity, 0x90, LaneData(60, 0x80), 0, false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EventMatchesLane(c.status, c.data, c.next, MakeLaneEvent(c.channelByte, c.kind, 0)), c.matches);
  }
}

// A small list in a handle: cells, then the end word.
class LaneListTest : public ::testing::Test {
 protected:
  // Call this once in a test: a second call would overwrite handle_, and TearDown disposes just
  // the last one. A failed ASSERT in here returns from Make but does not end the test that called
  // it.
  void Make(const std::vector<std::pair<uint32_t, uint16_t>>& cells) {
    handle_ = NewHandleClear(static_cast<uint32_t>((cells.size() + 1) * kEventCellSize));
    ASSERT_NE(handle_, 0u);
    list_ = HandleData(handle_);
    for (size_t i = 0; i < cells.size(); ++i) Cell(i).Set(cells[i].first, cells[i].second);
    Cell(cells.size()).Set(0x7F000000u, 0);
    // The span's end is one past the end word's cell, so the end word itself is inside the list.
    span_ = CellSpan{list_, list_ + static_cast<uint32_t>((cells.size() + 1) * kEventCellSize)};
  }
  void TearDown() override {
    if (handle_) DisposeHandle(handle_);
  }
  // The index is not checked, which lets a test name an address beyond the list.
  EventCellRef Cell(size_t i) const { return EventCellRef(list_ + static_cast<uint32_t>(i * kEventCellSize)); }
  Ptr32 At(size_t i) const { return Cell(i).Address(); }
  Handle handle_ = 0;
  Ptr32 list_ = 0;
  CellSpan span_;
};

TEST_F(LaneListTest, NotesMatchOnlyWithALengthCellInsideTheList) {
  // Cells 0 and 2 are notes, 1 and 3 the cells after them, and 4 is the end word. The note at 0
  // fails because its second cell is kNoLengthCell, although its velocity is 100.
  Make({{0x00010090u, LaneData(60, 100)}, {kNoLengthCell, 0}, {0x00020090u, LaneData(62, 100)}, {0x80000480u, 0}});
  const LaneEvent velocity = MakeLaneEvent(0x10, kLaneVelocity, 0);
  EXPECT_FALSE(EventMatchesLane(span_, At(0), velocity));
  EXPECT_TRUE(EventMatchesLane(span_, At(2), velocity));
  // Cell 5 is the span's end, the first address that no longer belongs to the list.
  EXPECT_FALSE(EventMatchesLane(span_, At(5), velocity)) << "outside the list";
  EXPECT_EQ(FindNextLaneEvent(span_, At(0), velocity, kLaneWalkLimit), At(2));
  EXPECT_EQ(FindNextLaneEvent(span_, At(1), velocity, kLaneWalkLimit), At(2)) << "from a continuation cell";
  // The last argument is a position. The next matching note stands at 0x20000, past 0x200, so the
  // search answers 0.
  EXPECT_EQ(FindNextLaneEvent(span_, At(0), velocity, 0x200), 0u) << "before the end position";
  // Behind the last note's length cell there is just the end word, which is no lane event.
  EXPECT_EQ(FindNextLaneEvent(span_, At(3), velocity, kLaneWalkLimit), 0u);
}

TEST_F(LaneListTest, ValuesAndPositionsKeepTheRestOfTheCell) {
  // The data is 0x8785: selected, controller 7, line mark set, value 5.
  Make({{0x000400B3u, static_cast<uint16_t>(0x8000 | LaneData(7, 0x85))}});
  SetLaneEventValue(At(0), 20);
  // The whole low byte is replaced, giving 0x8714. The selected bit and the number survive, the
  // line mark does not.
  EXPECT_EQ(Cell(0).Data(), 0x8000 | LaneData(7, 20));
  SetLaneEventPosition(At(0), 0x123456);
  // The word's low byte holds the status, so a position loses its lowest eight bits: 0x123456 is
  // stored as 0x123400.
  EXPECT_EQ(Cell(0).Word(), 0x00123400u | 0xB3);
  SetLaneEventPosition(At(0), -50);
  // A negative position becomes 0, and one too large becomes kMaxEventPosition. Otherwise the
  // excess bits could spill into the top of the word.
  EXPECT_EQ(Cell(0).Word(), 0x000000B3u);
  SetLaneEventPosition(At(0), 0x7FFFFFFF);
  EXPECT_EQ(Cell(0).Word(), static_cast<uint32_t>(kMaxEventPosition) | 0xB3);
}

// Kinds are told apart by status and controller number, not by channel, so cells 0, 1 and 6 form
// one volume run across two channels. The first and last of each kind lose their marks; a lone
// event is both. Poly pressure belongs to no lane and is left as it is.
TEST_F(LaneListTest, UnmarkingClearsTheEndsOfEachKind) {
  const uint16_t marked = kLaneLineMark;
  Make({
      {0x000100B0u, static_cast<uint16_t>(LaneData(7, 10) | marked)},  // 0 first volume
      {0x000200B1u, static_cast<uint16_t>(LaneData(7, 20) | marked)},  // 1 inner volume, other channel
      {0x000300B0u, static_cast<uint16_t>(LaneData(1, 30) | marked)},  // 2 the only modulation
      {0x000400E0u, static_cast<uint16_t>(LaneData(0, 40) | marked)},  // 3 first bend
      {0x000500E0u, static_cast<uint16_t>(LaneData(0, 50) | marked)},  // 4 inner bend
      {0x000600E0u, static_cast<uint16_t>(LaneData(0, 60) | marked)},  // 5 last bend
      {0x000700B0u, static_cast<uint16_t>(LaneData(7, 70) | marked)},  // 6 last volume
      {0x000800A0u, static_cast<uint16_t>(LaneData(5, 5) | marked)},   // 7 poly pressure: no lane
  });
  // The answer counts kinds, not cells: five cells are unmarked here for three kinds.
  EXPECT_EQ(UnmarkLaneEnds(span_, list_), 3) << "volume, modulation, bender";
  const bool stillMarked[] = {false, true, false, false, true, false, false, true};
  const int values[] = {10, 20, 30, 40, 50, 60, 70, 5};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ((Cell(i).Data() & kLaneLineMark) != 0, stillMarked[i]) << i;
    // Clearing a mark must not disturb the value in the seven bits below it.
    EXPECT_EQ(LaneValueOf(Cell(i).Data()), values[i]) << i;
  }
}

// Three pixels are kept free at the top and bottom, so 36 pixels leave 30 rows of travel. In a box
// at 100, value 127 is drawn at 103 and 0 at 133. Value 64 lies 30 * 64 / 127 = 15 rows above the
// bottom, at 118.
TEST(LaneEventTest, ValueAxisOfA36PixelBox) {
  EXPECT_EQ(LaneYOfValue(127, 100, 36), 103);
  EXPECT_EQ(LaneYOfValue(0, 100, 36), 133);
  EXPECT_EQ(LaneYOfValue(64, 100, 36), 133 - 30 * 64 / 127);
  EXPECT_EQ(LaneYOfValue(200, 100, 36), 103) << "limited";
  struct {
    int y;
    bool velocity;
    int value;
  } const cases[] = {
      {136, false, 14},        // the bottom: (0 + 4) * 127 / 36
      {140, false, 0},         // below the box
      {140, true, 1},          // the velocity lane never goes to 0
      {118, false, 77},        // (18 + 4) * 127 / 36
      {100, false, 127},       // the top
      {50, true, 127},         // above the box
  };
  // The conversion from the mouse is not the inverse of the drawing. It spreads the values over
  // the full height with four pixels added, so y 118 gives 22 * 127 / 36 = 77, although 64 is
  // drawn there. The result is held to 0 .. 127, or 1 .. 127 for velocity.
  for (const auto& c : cases) {
    EXPECT_EQ(LaneValueFromY(c.y, 100, 36, c.velocity), c.value) << c.y;
  }
  // A height of 0 has to be caught before it becomes a divisor.
  EXPECT_EQ(LaneValueFromY(10, 0, 0, false), 0) << "an empty box";
}

// LaneValueDrawnAt must return a value that is drawn on the row asked for, even where several
// values share that row.
TEST(LaneEventTest, TheValueDrawnAtAYInvertsTheAxis) {
  for (int height : {20, 36, 40, 133, 300}) {
    for (int v = 0; v <= 127; ++v) {
      const int y = LaneYOfValue(v, 50, height);
      const int back = LaneValueDrawnAt(y, 50, height);
      // Several values share a row in low boxes: the row's value lies
      // within the values one row spans.
      EXPECT_LE(std::abs(back - v), 127 / (height - 6) + 1) << height << " " << v;
      EXPECT_EQ(LaneYOfValue(back, 50, height), y) << height << " " << v;
    }
  }
  EXPECT_EQ(LaneValueDrawnAt(0, 50, 36), 127) << "above the box";
  EXPECT_EQ(LaneValueDrawnAt(500, 50, 36), 0) << "below it";
  // With the six margin pixels taken off, a height of 6 leaves no rows to divide by.
  EXPECT_EQ(LaneValueDrawnAt(60, 50, 6), 0) << "no area";
}

// Values from 48 to 80 are shown to pass unchanged. Beyond them a dragged value goes to the nearer
// extreme, as 30 and 90 do.
TEST(LaneEventTest, SustainSnapsDraggedValues) {
  EXPECT_EQ(SnapSustainValue(90), 127);
  EXPECT_EQ(SnapSustainValue(30), 0);
  EXPECT_EQ(SnapSustainValue(60), 60);
  EXPECT_EQ(SnapSustainValue(80), 80);
  EXPECT_EQ(SnapSustainValue(48), 48);
}

// Programs, velocities and controller 64 step, where other lanes may slant. For controller 64 the
// Launch status 0x24 lifts that rule, and LaneLinePoints depends on the same distinction.
TEST(LaneEventTest, DrawingRulesByKind) {
  EXPECT_TRUE(LaneDrawsSteps(MakeLaneEvent(0x10, kLaneProgram, 0), 0x20));
  EXPECT_TRUE(LaneDrawsSteps(MakeLaneEvent(0x10, kLaneVelocity, 0), 0x20));
  EXPECT_TRUE(LaneDrawsSteps(MakeLaneEvent(0x10, 64, 0), 0x20));
  EXPECT_FALSE(LaneDrawsSteps(MakeLaneEvent(0x10, 64, 0), 0x24)) << "a Launch of status 0x24";
  EXPECT_FALSE(LaneDrawsSteps(MakeLaneEvent(0x10, 7, 0), 0x20));
  EXPECT_FALSE(LaneDrawsSteps(MakeLaneEvent(0x10, kLanePitchBend, 0), 0x20));
  // Both conditions must hold for a step: more than 61440 units between the events, and values
  // more than one apart.
  EXPECT_TRUE(LaneSegmentIsStep(0, 10, 61441, 12));
  EXPECT_FALSE(LaneSegmentIsStep(0, 10, 61440, 12)) << "exactly a sixteenth";
  EXPECT_FALSE(LaneSegmentIsStep(0, 10, 200000, 11)) << "values one apart";
  EXPECT_TRUE(LaneHasMiddleLine(MakeLaneEvent(0, kLanePitchBend, 0)));
  EXPECT_TRUE(LaneHasMiddleLine(MakeLaneEvent(0, 10, 0)));
  EXPECT_TRUE(LaneHasMiddleLine(MakeLaneEvent(0, 8, 0)));
  EXPECT_FALSE(LaneHasMiddleLine(MakeLaneEvent(0, 7, 0)));
}

// The channel shown counts from 1, so nibble 2 reads as 3. Without the 0x10 bit the nibble does
// not count and no channel is shown.
TEST(LaneEventTest, LabelsNameTheFixedChannelThenTheKind) {
  EXPECT_EQ(LaneLabel(MakeLaneEvent(0x12, 7, 0)), "3:7");
  EXPECT_EQ(LaneLabel(MakeLaneEvent(0x02, 7, 0)), "7") << "the instrument's channel";
  EXPECT_EQ(LaneLabel(MakeLaneEvent(0x10, kLaneProgram, 0)), "1:Program");
  EXPECT_EQ(LaneLabel(MakeLaneEvent(0x00, kLaneChannelPressure, 0)), "C-Press");
  EXPECT_EQ(LaneLabel(MakeLaneEvent(0x1F, kLanePitchBend, 0)), "16:Bender");
}

TEST(LaneEventTest, ARampOverOneBarStepsEvery15360Units) {
  const LaneEvent lane = MakeLaneEvent(0x10, 1, 0);
  const int32_t bar = 983040;
  // Dividing the span by the difference gives 983040 / 127 = 7740, less than this controller's
  // minimum step, so the minimum of 15360 is used.
  EXPECT_EQ(LaneLineStep(lane, 0, 0, bar, 127), 15360);
  std::vector<LanePoint> points = LaneLinePoints(lane, 0x20, 0, 0, bar, 127);
  // The bar holds 64 steps, and the end position itself gets no point.
  ASSERT_EQ(points.size(), 63u) << "every step below the end changes the value";
  int previous = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].position, static_cast<int32_t>(15360 * (i + 1)));
    // The value is the straight line's, rounded to the nearest: adding half the divisor does the
    // rounding. The first point is 127 / 64 = 1.98, which gives 2.
    EXPECT_EQ(points[i].value, (static_cast<int64_t>(points[i].position) * 127 * 2 + bar) / (2 * bar));
    EXPECT_GT(points[i].value, previous);
    previous = points[i].value;
  }
  // Downward over an offset range, positions cut to whole ticks.
  points = LaneLinePoints(lane, 0x20, 1000, 100, 1000 + bar, 20);
  ASSERT_FALSE(points.empty());
  for (const LanePoint& p : points) {
    EXPECT_EQ(p.position & 0xFF, 0);
    EXPECT_GT(p.position, 1000 - 256);
    EXPECT_LT(p.position, 1000 + bar);
    EXPECT_GE(p.value, 20);
    // The start value belongs to the event already there, so no point repeats it.
    EXPECT_LT(p.value, 100);
  }
}

TEST(LaneEventTest, VolumeStepsFinerAndLinesThatAreNotDrawn) {
  // Volume's minimum step is 3840: a small change over a bar keeps the
  // step at span / difference.
  EXPECT_EQ(LaneLineStep(MakeLaneEvent(0x10, 7, 0), 0, 100, 983040, 90), 98304);
  EXPECT_EQ(LaneLineStep(MakeLaneEvent(0x10, 7, 0), 0, 0, 3840 * 10, 127), 3840) << "never below 3840";
  const LaneEvent ctrl = MakeLaneEvent(0x10, 1, 0);
  EXPECT_TRUE(LaneLinePoints(ctrl, 0x20, 0, 50, 983040, 50).empty()) << "equal values";
  EXPECT_TRUE(LaneLinePoints(ctrl, 0x20, 983040, 0, 0, 127).empty()) << "an empty range";
  EXPECT_TRUE(LaneLinePoints(MakeLaneEvent(0x10, kLaneProgram, 0), 0x20, 0, 0, 983040, 127).empty());
  // The line tool refuses lanes that draw as steps. With status 0x24 controller 64 is no such
  // lane, and the same ramp yields points.
  EXPECT_TRUE(LaneLinePoints(MakeLaneEvent(0x10, 64, 0), 0x20, 0, 0, 983040, 127).empty()) << "sustain";
  EXPECT_FALSE(LaneLinePoints(MakeLaneEvent(0x10, 64, 0), 0x24, 0, 0, 983040, 127).empty());
}

TEST(LaneEventTest, ALineOverTheLongestSpanStaysInOrderAndRange) {
  const LaneEvent volume = MakeLaneEvent(0x10, 7, 0);
  std::vector<LanePoint> points = LaneLinePoints(volume, 0x20, 0, 0, kLaneWalkLimit - 1, 127);
  ASSERT_FALSE(points.empty());
  // The number of points stays bounded however long the span is.
  EXPECT_LE(points.size(), static_cast<size_t>(kLaneLineMaxSteps));
  EXPECT_LE(points.back().value, 127);
  for (size_t i = 1; i < points.size(); ++i) {
    EXPECT_GT(points[i].position, points[i - 1].position);
    // Values must rise strictly as well: a step that would repeat the value before it adds no
    // point.
    EXPECT_GT(points[i].value, points[i - 1].value);
  }
  // Positions before the start count as the start.
  std::vector<LanePoint> clipped = LaneLinePoints(volume, 0x20, -5000, 0, 983040, 127);
  ASSERT_FALSE(clipped.empty());
  // The start is limited before the slope is worked out. Both ramps then agree in every point, not
  // just in where they begin.
  EXPECT_EQ(clipped, LaneLinePoints(volume, 0x20, 0, 0, 983040, 127));
}

}  // namespace
}  // namespace orvandel::testing
