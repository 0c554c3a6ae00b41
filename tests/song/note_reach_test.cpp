// The search by position over an event list and the measure of how far
// its notes reach: compared with a plain walk over lists of events of one
// to many cells, positions shared by several events, notes without a
// length, an empty list and a list without an end marker.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "song/event_cells.h"
#include "song/note_reach.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class NoteReachTest : public EventSongFixture {
 protected:
  // The answer of a plain walk: the first event at or after `position`.
  Ptr32 Walked(int32_t n, int32_t position) {
    const CellSpan span = ListSpan(Events(n));
    Ptr32 c = SkipContinuations(span, Events(n));
    for (; !IsListEnd(span, c); c = NextEvent(span, c))
      if (PositionOfWord(CellWord(c)) >= position) break;
    return IsListEnd(span, c) ? EndMarkerOf(n) : c;
  }
  Ptr32 Searched(int32_t n, int32_t position) {
    const CellSpan span = ListSpan(Events(n));
    return FirstEventFromPosition(span, SkipContinuations(span, Events(n)), EndMarkerOf(n), position);
  }
};

Cell ReachSysExStart(int32_t position) { return {static_cast<uint32_t>(position) | 0xF0u, 0x4110}; }
Cell ReachSysExData() { return {kContinuationBit | 0x00424344u, 0x4546}; }

TEST_F(NoteReachTest, TheLongestNoteIsMeasuredAndTheEndMarkerFound) {
  const int32_t n = NewSeqWith({Note(Bar(1), 60, 90), Length(kBeat), ReachSysExStart(Bar(2)), ReachSysExData(),
                                ReachSysExData(), Note(Bar(2), 62, 90), Length(5 * kBar), Note(Bar(3), 64, 0),
                                {kNoLengthCell, 0}, Controller(Bar(4), 7, 100), Note(Bar(4), 65, 90),
                                Length(kBar)});
  const NoteReach reach = MeasureNoteReach(ListSpan(Events(n)));
  EXPECT_EQ(reach.longest, 5 * kBar);
  EXPECT_EQ(reach.end, EndMarkerOf(n));
  // A list without notes reaches nowhere.
  const int32_t none = NewSeqWith({Controller(Bar(1), 7, 100), ReachSysExStart(Bar(2)), ReachSysExData()});
  EXPECT_EQ(MeasureNoteReach(ListSpan(Events(none))).longest, 0);
  EXPECT_EQ(MeasureNoteReach(ListSpan(Events(none))).end, EndMarkerOf(none));
  // An empty span: nothing measured, nothing read.
  EXPECT_EQ(MeasureNoteReach(CellSpan{}).longest, 0);
}

TEST_F(NoteReachTest, AListWithoutAnEndMarkerEndsAtItsSpan) {
  const int32_t n = NewSeqWith({Note(Bar(1), 60, 90), Length(2 * kBar)});
  // The end marker overwritten by a note whose length cell would lie past
  // the list: neither the measure nor the search reads beyond the span.
  const Ptr32 end = EndMarkerOf(n);
  const CellSpan span{Events(n), end + kEventCellSize};
  const uint32_t endWord = host::Load32(end);
  host::Store32(end, 0, static_cast<uint32_t>(Bar(2)) | 0x90u);
  const NoteReach reach = MeasureNoteReach(span);
  EXPECT_EQ(reach.longest, 2 * kBar);
  EXPECT_EQ(reach.end, span.end);
  EXPECT_EQ(FirstEventFromPosition(span, span.begin, reach.end, Bar(2)), end);
  EXPECT_EQ(FirstEventFromPosition(span, span.begin, reach.end, Bar(3)), span.end);
  host::Store32(end, 0, endWord);
}

TEST_F(NoteReachTest, TheSearchFindsWhatAWalkFinds) {
  // Events of one, two and four cells, several at each position, and gaps.
  std::vector<Cell> cells;
  int32_t at = Bar(1);
  for (int i = 0; i < 300; ++i) {
    if (i % 7 == 0) at += kBar;
    else if (i % 3 != 0) at += kBeat / 4;
    switch (i % 4) {
      case 0: cells.push_back(Controller(at, 7, i % 128)); break;
      case 1:
        cells.push_back(Note(at, 40 + i % 40, 90));
        cells.push_back(Length(kBeat));
        break;
      case 2:
        cells.push_back(ReachSysExStart(at));
        for (int k = 0; k < 3; ++k) cells.push_back(ReachSysExData());
        break;
      default:
        cells.push_back(Note(at, 40 + i % 40, 90));
        cells.push_back({kNoLengthCell, 0});
    }
  }
  const int32_t n = NewSeqWith(cells);
  for (int32_t p = Bar(1) - kBeat; p <= at + kBar; p += kBeat / 8) {
    ASSERT_EQ(Searched(n, p), Walked(n, p)) << std::hex << p;
  }
  // Stray continuation cells at the list's start are not an event.
  const int32_t stray = NewSeqWith({ReachSysExData(), ReachSysExData(), Note(Bar(2), 60, 90), Length(kBeat)});
  EXPECT_EQ(Searched(stray, Bar(1)), Walked(stray, Bar(1)));
  EXPECT_EQ(Searched(stray, Bar(3)), EndMarkerOf(stray));
  // An empty list.
  const int32_t empty = NewSeqWith({});
  EXPECT_EQ(Searched(empty, Bar(1)), EndMarkerOf(empty));
}

}  // namespace
}  // namespace orvandel::testing
