// A sequence's lane ends unmarked through the split's call, in a song.
#include "editors/hyper/hyper_lane_order.h"

#include <gtest/gtest.h>

#include <vector>

#include "editors/hyper/lane_event.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class HyperLaneOrderTest : public EventSongFixture {};

// Only the first and last event of a kind lose the mark. The event of value 20 has a neighbour of
// its kind on both sides and keeps it, while the lone 0xD0 event is both first and last.
TEST_F(HyperLaneOrderTest, TheSequenceLosesTheMarksAtEachKindsEnds) {
  const uint16_t mark = kLaneLineMark;
  const int32_t n = NewSeqWith({
      {0x000100B0u, static_cast<uint16_t>(0x0700 | 10 | mark)},
      {0x000200B0u, static_cast<uint16_t>(0x0700 | 20 | mark)},
      {0x000300B0u, static_cast<uint16_t>(0x0700 | 30 | mark)},
      {0x000400D0u, static_cast<uint16_t>(0x0000 | 40 | mark)},
  });
  ASSERT_GT(n, 0);
  // Three cells lose their mark here, so the 2 is no count of cleared cells; it matches the two
  // kinds present, controller 7 and 0xD0.
  EXPECT_EQ(SortHyperLanes(n), 2);
  const std::vector<Cell> expected = {
      {0x000100B0u, 0x0700 | 10},
      {0x000200B0u, static_cast<uint16_t>(0x0700 | 20 | mark)},
      {0x000300B0u, 0x0700 | 30},
      {0x000400D0u, 40},
  };
  EXPECT_EQ(Cells(n), expected);
}

TEST_F(HyperLaneOrderTest, NoSequenceChangesNothing) {
  EXPECT_EQ(SortHyperLanes(-1), 0);
  EXPECT_EQ(SortHyperLanes(NewSeqWith({})), 0) << "an empty sequence";
}

}  // namespace
}  // namespace orvandel::testing
