// The lane edits in a song: replacing a range by one event, the line
// tool's ramp of marked events, and the lane's value at a position.
#include "editors/hyper/lane_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editors/hyper/hyper_lane_order.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/song_header.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Packs the number into the high byte and the value into the low one: Ctl(7, 10) is 0x070A. With
// both at most 127, bit 15 stays free for kSelectedBit and bit 7 for kLaneLineMark, which the
// tests OR in.
uint16_t Ctl(int number, int value) { return static_cast<uint16_t>((number << 8) | value); }

class LaneEditingTest : public EventSongFixture {
 protected:
  // The 0x10 bit fixes the lane to the channel in the low nibble, so this lane has status 0xB0 and
  // number 7.
  const LaneEvent volume = MakeLaneEvent(0x10, 7, 0);
};

TEST_F(LaneEditingTest, TheLaneValueIsTheLastEventsAtOrBefore) {
  // A cell's word is the position with the status in its low byte: 0x001000B0 is status 0xB0 at
  // 0x100000. Positions therefore advance in units of 256, and 0x0FFF00 below is the last one
  // before the first event.
  const int32_t n = NewSeqWith({{0x001000B0u, Ctl(7, 10)}, {0x001000B0u, Ctl(1, 99)}, {0x002000B0u, Ctl(7, 20)}});
  EXPECT_EQ(LaneValueAt(n, volume, 0x0FFF00), -1);
  EXPECT_EQ(LaneValueAt(n, volume, 0x100000), 10);
  EXPECT_EQ(LaneValueAt(n, volume, 0x1FFF00), 10) << "the modulation event is not of the lane";
  EXPECT_EQ(LaneValueAt(n, volume, 0x7000000), 20);
}

TEST_F(LaneEditingTest, ReplacingARangeLeavesOneEventAtItsEnd) {
  const int32_t n = NewSeqWith({
      {0x000100B0u, Ctl(7, 1)},
      {0x000200B0u, Ctl(7, 2)},
      {0x000200B0u, Ctl(1, 3)},
      {0x000300B0u, Ctl(7, 4)},
      {0x000400B0u, Ctl(7, 5)},
  });
  // The range includes its start and excludes its end. The volume events at 0x20000 and 0x30000
  // go, the one at 0x40000 stays, and the new event is put at 0x40000, selected.
  ASSERT_NE(ReplaceLaneRange(n, volume, 0x20000, 0x40000, 77), 0u);
  CompactSeq(kSequenceList, n, false);
  const std::vector<Cell> expected = {
      {0x000100B0u, Ctl(7, 1)},
      {0x000200B0u, Ctl(1, 3)},
      {0x000400B0u, static_cast<uint16_t>(kSelectedBit | Ctl(7, 77))},
      {0x000400B0u, Ctl(7, 5)},
  };
  std::vector<Cell> cells = Cells(n);
  // Two events share position 0x40000 and their order is not part of the test. Sorting by falling
  // data puts the new one first, because its selected bit makes it the larger number. The first
  // two cells are left out of the sort, so their order is still checked.
  std::sort(cells.begin() + 2, cells.end(), [](const Cell& a, const Cell& b) { return a.data > b.data; });
  EXPECT_EQ(cells, expected);
}

TEST_F(LaneEditingTest, TheVelocityLaneReplacesOnlySelectedNotes) {
  // A note takes two cells, the note and its length. Both notes lie in the range replaced below,
  // so the selected bit alone decides which one goes.
  const int32_t n = NewSeqWith({
      {0x00010090u, static_cast<uint16_t>(kSelectedBit | Ctl(60, 90))},
      {kDefaultNoteLengthCell, 0},
      {0x00020090u, Ctl(62, 90)},
      {kDefaultNoteLengthCell, 0},
  });
  ASSERT_NE(ReplaceLaneRange(n, MakeLaneEvent(0x10, kLaneVelocity, 0), 0, 0x30000, 50), 0u);
  CompactSeq(kSequenceList, n, false);
  const std::vector<Cell> cells = Cells(n);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], (Cell{0x00020090u, Ctl(62, 90)})) << "the unselected note stays";
  // The replacement lands at the range's end, 0x30000, and brings a length cell of its own.
  // Without one it would not count as a note of the velocity lane.
  EXPECT_EQ(cells[2].word, 0x00030090u);
  EXPECT_EQ(Data2OfWord(cells[2].data), 50);
  EXPECT_EQ(cells[3].word, kDefaultNoteLengthCell);
}

TEST_F(LaneEditingTest, ALineOverABarInsertsMarkedEventsInOrder) {
  // The line starts from the lane's value at its first position, so the list needs this event of
  // value 0.
  const int32_t n = NewSeqWith({{0x000000B1u, Ctl(1, 0)}});
  const LaneEvent modulation = MakeLaneEvent(0x11, 1, 0);
  // Steps of 15360 units fall at 15360 up to 967680. The bar's end gets no event, which leaves 63
  // instead of 64.
  EXPECT_EQ(DrawLaneLine(n, modulation, 0x20, 0, kBar, 127), 63);
  const std::vector<Cell> cells = Cells(n);
  ASSERT_EQ(cells.size(), 64u);
  EXPECT_EQ(cells[0], (Cell{0x000000B1u, Ctl(1, 0)}));
  for (size_t i = 1; i < cells.size(); ++i) {
    EXPECT_EQ(PositionOfWord(cells[i].word), static_cast<int32_t>(15360 * i)) << i;
    EXPECT_EQ(StatusOfWord(cells[i].word), 0xB1);
    EXPECT_EQ(Data1OfWord(cells[i].data), 1);
    EXPECT_NE(cells[i].data & kLaneLineMark, 0) << "marked";
    // The mask drops the line mark, which cell 0 lacks and the others carry, so that bare values
    // are compared.
    EXPECT_GT(cells[i].data & 0x7F, cells[i - 1].data & 0x7F) << i;
  }
  // A split clears the marks at the kind's ends only.
  EXPECT_EQ(SortHyperLanes(n), 1);
  const std::vector<Cell> after = Cells(n);
  EXPECT_EQ(after.back().data & kLaneLineMark, 0);
  EXPECT_NE(after[after.size() - 2].data & kLaneLineMark, 0);
  // The first event of the kind is the unmarked cell 0. Cell 1 is thus an inner event and keeps
  // its mark.
  EXPECT_NE(after[1].data & kLaneLineMark, 0);
}

TEST_F(LaneEditingTest, NoLineWithoutAStartValueOrForPrograms) {
  const int32_t n = NewSeqWith({{0x000100C0u, Ctl(5, 0)}});
  EXPECT_EQ(DrawLaneLine(n, volume, 0x20, 0, kBar, 127), 0) << "no volume event to start from";
  EXPECT_EQ(DrawLaneLine(n, MakeLaneEvent(0x10, kLaneProgram, 0), 0x20, 0x100, kBar, 127), 0);
  // A line that is refused inserts nothing.
  EXPECT_EQ(Cells(n).size(), 1u);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

class LaneSelectionTest : public EventSongFixture {
 protected:
  const LaneEvent volume = MakeLaneEvent(0x10, 7, 0);
};

TEST_F(LaneSelectionTest, MarkedEventsArePurgedAndTheRestKept) {
  const uint16_t m = kLaneLineMark;
  const int32_t n = NewSeqWith({
      {0x000100B0u, Ctl(7, 1)},
      {0x000200B0u, static_cast<uint16_t>(Ctl(7, 2) | m)},
      {0x000300B0u, static_cast<uint16_t>(Ctl(1, 3) | m)},  // another lane keeps its mark
      {0x000400B0u, static_cast<uint16_t>(Ctl(7, 4) | m)},
  });
  // An event must be of the lane and carry the mark to be purged, and the answer is the number
  // removed. A second call finds none left, and a sequence number of -1 also answers 0.
  EXPECT_EQ(PurgeMarkedEvents(n, volume), 2);
  EXPECT_EQ(Cells(n), (std::vector<Cell>{{0x000100B0u, Ctl(7, 1)}, {0x000300B0u, static_cast<uint16_t>(Ctl(1, 3) | m)}}));
  EXPECT_EQ(PurgeMarkedEvents(n, volume), 0);
  EXPECT_EQ(PurgeMarkedEvents(-1, volume), 0);
}

TEST_F(LaneSelectionTest, SelectingARangeAnswersTheNearestEvent) {
  const int32_t n = NewSeqWith({
      {0x000100B0u, Ctl(7, 1)},
      {0x000200B0u, static_cast<uint16_t>(kSelectedBit | Ctl(7, 2))},
      {0x000280B0u, Ctl(1, 3)},
      {0x000300B0u, Ctl(7, 4)},
      {0x000400B0u, Ctl(7, 5)},
  });
  Ptr32 nearest = 0;
  // The answer counts events newly selected. The range holds the volume events at 0x20000,
  // selected before, and 0x30000, so it is 1. Seen from 0x2F000 the nearest is the one at 0x30000,
  // 0x1000 away.
  EXPECT_EQ(SelectLaneEvents(n, 0x20000, 0x40000, 0x2F000, volume, 0, &nearest), 1) << "one was selected already";
  EXPECT_EQ(nearest, EventAt(n, 3));
  std::vector<Cell> cells = Cells(n);
  EXPECT_FALSE(cells[0].data & kSelectedBit);
  EXPECT_FALSE(cells[2].data & kSelectedBit) << "not of the lane";
  EXPECT_TRUE(cells[3].data & kSelectedBit);
  EXPECT_FALSE(cells[4].data & kSelectedBit) << "at the range's end";
  EXPECT_EQ(SelectLaneEvents(n, 0x50000, 0x60000, 0x55000, volume, 0, &nearest), 0);
  // The pointer still held the event of the call before, so an empty range has to write 0 to it.
  EXPECT_EQ(nearest, 0u) << "an empty range has no nearest event";
  // With kSelectWholeLane the range is ignored. Two of the four volume events are selected
  // already, which leaves the first and the last to count.
  EXPECT_EQ(SelectLaneEvents(n, 0x50000, 0x60000, -1, volume, kSelectWholeLane, &nearest), 2);
  EXPECT_TRUE(Cells(n)[0].data & kSelectedBit);
  EXPECT_TRUE(Cells(n)[4].data & kSelectedBit);
}

}  // namespace
}  // namespace orvandel::testing
