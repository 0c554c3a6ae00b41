// The song's first tempo: a single tempo event takes it, an empty tempo
// list gets one at bar 1, several change nothing.
#include "song/first_tempo.h"

#include <gtest/gtest.h>

#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/song_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Sets the song's first tempo and checks the result by reading the tempo list's cells back. The
// fixture's reader returns the tempos in list order, so the tests compare whole vectors and a
// lost, added or changed event shows up alike. Both tests call EnsureSongTempoList first, since
// the list must exist before it is read, edited or emptied.
class FirstTempoTest : public EventSongFixture {
 protected:
  // A tempo's value is in the word of the event's third cell, under the continuation bit that the
  // mask takes off. An event of fewer than three cells is skipped, so the read never runs on into
  // the next event.
  std::vector<int32_t> Tempos() {
    std::vector<int32_t> out;
    Ptr32 list = ItemEventList(kTempoList, 0);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); list && !IsListEnd(span, c); c = NextEvent(span, c)) {
      if ((CellStatus(c) & 0xF0) == kStatusTempo && CountEventCellsIn(span, c) >= 3)
        out.push_back(static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFF));
    }
    return out;
  }
};

TEST_F(FirstTempoTest, OneEventTakesTheTempoSeveralChangeNothing) {
  EnsureSongTempoList();
  ASSERT_EQ(Tempos().size(), 1u);
  EXPECT_EQ(SetFirstTempo(900000, false), 0);
  EXPECT_EQ(Tempos(), (std::vector<int32_t>{900000}));
  EXPECT_TRUE(NoticesOf(CN_TEMPO).empty());
  Ptr32 list = ItemEventList(kTempoList, 0);
  EXPECT_TRUE(IsCellSelected(SkipContinuations(ListSpan(list), list))) << "the event is selected";
  // -1: the song's own tempo; notify posts the tempo notice.
  SongHeaderRef(song).SetTempo(1100000);
  EXPECT_EQ(SetFirstTempo(kSongTempo, true), 0);
  EXPECT_EQ(Tempos(), (std::vector<int32_t>{1100000}));
  EXPECT_EQ(NoticesOf(CN_TEMPO).size(), 1u);
  // A second event: nothing changes.
  ASSERT_NE(InsertTempoEvent(0, 0x960000 + 4 * 3840 * 256, 1000000, true), 0u);
  // With two events in the list the call returns 1 instead of 0.
  EXPECT_EQ(SetFirstTempo(700000, false), 1);
  EXPECT_EQ(Tempos(), (std::vector<int32_t>{1100000, 1000000}));
}

TEST_F(FirstTempoTest, AnEmptyListGetsAnEventAtBarOne) {
  EnsureSongTempoList();
  DeleteAllEvents(kTempoList, 0, 0);
  ASSERT_TRUE(Tempos().empty());
  EXPECT_EQ(SetFirstTempo(800000, false), 0);
  EXPECT_EQ(Tempos(), (std::vector<int32_t>{800000}));
  Ptr32 list = ItemEventList(kTempoList, 0);
  Ptr32 event = SkipContinuations(ListSpan(list), list);
  EXPECT_EQ(PositionOfWord(CellWord(event)), 0x960000);
  EXPECT_EQ(CellWord(event + kEventCellSize) & 0x7FFFFFFF, 0u) << "real time 0";
}

}  // namespace
}  // namespace orvandel::testing
