// An object cut in two by the scissors' split: each of the two sequences
// loses the line marks at the ends of each kind's lane, the marks between
// stay, and the events keep their values (the right half's in its own
// time from the cut on).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editors/hyper/lane_event.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/object_placement.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kSplitBar = 0xF0000;
constexpr int32_t kSplitQuarter = kSplitBar / 4;

// A controller cell of `number` at `quarter` quarters after bar 1, with the
// line mark.
Cell MarkedController(int quarter, int number, int value) {
  return {static_cast<uint32_t>(kPositionBar1 + quarter * kSplitQuarter) | 0xB0u,
          static_cast<uint16_t>((number << 8) | value | kLaneLineMark)};
}

struct LanePoint {
  int quarter, number, value;
  bool marked;
  bool operator==(const LanePoint&) const = default;
};
std::vector<LanePoint> LanePoints(const std::vector<Cell>& cells) {
  std::vector<LanePoint> out;
  for (const Cell& c : cells) {
    if (c.word & 0x80000000u || (c.word & 0xF0) != 0xB0) continue;
    const int32_t position = static_cast<int32_t>(c.word & 0x7FFFFF00u) - kPositionBar1;
    out.push_back({position / kSplitQuarter, (c.data >> 8) & 0x7F, c.data & 0x7F, (c.data & kLaneLineMark) != 0});
  }
  return out;
}

class SplitLaneEndsTest : public EventSongFixture {
 protected:
  std::vector<Ptr32> LaunchesOf(int32_t folder) {
    std::vector<Ptr32> out;
    Ptr32 list = Events(folder);
    if (!list) return out;
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if (LaunchRef::IfLaunch(c)) out.push_back(c);
    return out;
  }
};

TEST_F(SplitLaneEndsTest, EachHalfLosesTheMarksAtItsLanesEnds) {
  const int32_t folder = NewFolder(1);
  // Volume on every quarter of two bars, modulation on the last two
  // quarters of bar 2: a ramp drawn with the line tool, all marked.
  std::vector<Cell> cells;
  for (int q = 0; q < 8; ++q) cells.push_back(MarkedController(q, 7, 10 * (q + 1)));
  cells.push_back(MarkedController(6, 1, 33));
  cells.push_back(MarkedController(7, 1, 44));
  const int32_t seq = NewSeqWith(cells);
  SetSeqLength(GetSeqPtr(seq), 2 * kSplitBar);
  Ptr32 launch = CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), seq, 1, false);
  ASSERT_NE(launch, 0u);
  SetCellSelected(launch, true);
  SplitAtPosition(kSequenceList, folder, kPositionBar1 + kSplitBar, 0, 1, 0);

  const std::vector<Ptr32> launches = LaunchesOf(folder);
  ASSERT_EQ(launches.size(), 2u);
  const int32_t left = LaunchRef(launches[0]).Sequence(), right = LaunchRef(launches[1]).Sequence();
  ASSERT_EQ(left, seq);
  ASSERT_NE(right, seq);
  const std::vector<LanePoint> leftWant = {
      {0, 7, 10, false}, {1, 7, 20, true}, {2, 7, 30, true}, {3, 7, 40, false}};
  EXPECT_EQ(LanePoints(Cells(left)), leftWant);
  // The right half holds the events from the cut on in its own time; its
  // modulation lane is two events, both ends.
  const std::vector<LanePoint> rightSeen = LanePoints(Cells(right));
  ASSERT_EQ(rightSeen.size(), 6u);
  std::vector<LanePoint> volume, modulation;
  for (const LanePoint& p : rightSeen) (p.number == 7 ? volume : modulation).push_back(p);
  const std::vector<LanePoint> volumeWant = {
      {0, 7, 50, false}, {1, 7, 60, true}, {2, 7, 70, true}, {3, 7, 80, false}};
  const std::vector<LanePoint> modulationWant = {{2, 1, 33, false}, {3, 1, 44, false}};
  EXPECT_EQ(volume, volumeWant);
  EXPECT_EQ(modulation, modulationWant);
}

}  // namespace
}  // namespace orvandel::testing
