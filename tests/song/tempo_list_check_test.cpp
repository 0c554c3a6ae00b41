// The tempo list's check: it runs only while the list is marked changed,
// sorts the list, re-derives every tempo event's real time from the one
// before it, keeps the lowest tempo, and posts its notices only when it
// rewrote something.
#include "song/tempo_list_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/song_block.h"
#include "song/tempo_list_marks.h"
#include "song/tempo_map.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace tempo_list_check_test {

using orvandel::testing::kBar;
constexpr int32_t kBar1 = 0x960000;
// Tempos are stored in ten-thousandths of a BPM, so 120 BPM is 1200000.
constexpr int32_t kBpm = 10000;

// One tempo event, decoded from the words of three successive 6 byte cells.
struct Tempo {
  int32_t position;
  int32_t frameTime;
  int32_t tempo;
};

class TempoListCheckTest : public testing::EventSongFixture {
 protected:
  // Leaves three events: the list's own at bar 1, then 100 BPM at bar 2 and 90 BPM at bar 3. The
  // mark and the notices are cleared last, so that whatever the insertions left there is not taken
  // for the work of a check.
  void SetUp() override {
    EventSongFixture::SetUp();
    EnsureSongTempoList();
    // Two more tempo events, inserted with real time 0: the list does not
    // yet say when they sound.
    ASSERT_NE(InsertTempoEvent(0, kBar1 + kBar, 100 * kBpm, false), 0u);
    ASSERT_NE(InsertTempoEvent(0, kBar1 + 2 * kBar, 90 * kBpm, false), 0u);
    ClearTempoChangedMark();
    ResetChangeQueue();
    ResetChangeNotices();
  }
  // Looks the list up anew on each call, so it can be used before and after a check that rewrites
  // the list. The top bit of the second and third words is masked off because it is not part of
  // the value.
  std::vector<Tempo> SongTempos() {
    std::vector<Tempo> out;
    Ptr32 list = ItemEventList(kTempoList, 0);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!IsTempoEventCell(c)) continue;
      out.push_back({PositionOfWord(CellWord(c)), static_cast<int32_t>(CellWord(c + 6) & 0x7FFFFFFF),
                     static_cast<int32_t>(CellWord(c + 12) & 0x7FFFFFFF)});
    }
    return out;
  }
  // The raw codes of the fill buffer (final forms kept).
  std::vector<NoticeCode> Codes() {
    std::vector<NoticeCode> codes;
    ForEachNotice(FillBuffer(), [&](NoticeRef n) { codes.push_back(n.code()); });
    return codes;
  }
  static bool Holds(const std::vector<NoticeCode>& codes, NoticeCode code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }
  void SetShownPosition(int32_t p) { SongBlockRef(song).Display().SetPosition(p); }
  int32_t ShownPosition() { return SongBlockRef(song).Display().Position(); }
};

// The argument comes back unchanged whether or not a check runs, so the result says nothing about
// it. The real times still at 0 and the kept shown position are the evidence.
TEST_F(TempoListCheckTest, AnUnmarkedListIsLeftAloneAndNothingIsPosted) {
  SetShownPosition(kBar1 + kBar);
  EXPECT_EQ(CheckTempoList(1234), 1234);
  std::vector<Tempo> tempos = SongTempos();
  ASSERT_EQ(tempos.size(), 3u);
  EXPECT_EQ(tempos[1].frameTime, 0) << "no check ran";
  EXPECT_EQ(tempos[2].frameTime, 0);
  EXPECT_TRUE(Codes().empty());
  EXPECT_EQ(ShownPosition(), kBar1 + kBar) << "the shown position is kept";
}

TEST_F(TempoListCheckTest, AMarkedListGetsItsRealTimesAndTheChangeNotices) {
  // The shown position starts at a nonzero value, so that the 0 expected at the end proves the
  // check cleared it.
  SetShownPosition(kBar1 + kBar);
  MarkTempoChanged(1);
  EXPECT_EQ(CheckTempoList(-7), -7);
  EXPECT_EQ(TempoChangedMark(), kTempoListConsistent) << "the check consumes the mark";
  std::vector<Tempo> t = SongTempos();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].frameTime, 0);
  ASSERT_GT(t[1].frameTime, 0);
  ASSERT_GT(t[2].frameTime, t[1].frameTime);
  // One bar at 120 BPM, then one at 100: the second bar lasts 1.2 times
  // as long (to a frame of rounding).
  const int64_t first = t[1].frameTime - t[0].frameTime;
  const int64_t second = t[2].frameTime - t[1].frameTime;
  // A bar's length is inversely proportional to its tempo, so second * 100 should equal first *
  // 120. For a first bar of 1000 frames the second takes 1200, and both products are 120000. The
  // tolerance of 120 is what one frame of error in the first bar amounts to.
  EXPECT_NEAR(static_cast<double>(second) * 100, static_cast<double>(first) * 120, 120.0);
  EXPECT_EQ(host::LoadS32(song, 138), 90 * kBpm) << "the lowest tempo of the list";
  const std::vector<NoticeCode> codes = Codes();
  EXPECT_TRUE(Holds(codes, CN_EVENTS_REMOVED));
  EXPECT_TRUE(Holds(codes, CN_POSITION));
  EXPECT_TRUE(Holds(codes, static_cast<NoticeCode>(CN_TEMPO | CN_FINAL))) << "CN_TEMPO in its final form";
  EXPECT_FALSE(Holds(codes, CN_TEMPO_LIST)) << "no tempo list window is open";
  EXPECT_EQ(ShownPosition(), 0) << "the transport computes its shown position anew";
}

// The consistent state has a value of its own, and 0 is a mark like any other. Testing the mark
// for nonzero would lose this request.
TEST_F(TempoListCheckTest, AMarkOfZeroTheChannelsFieldCodeAlsoAsksForTheCheck) {
  EXPECT_FALSE(TempoListMarked()) << "a new list is consistent";
  MarkTempoChanged(0);
  EXPECT_TRUE(TempoListMarked());
  CheckTempoList();
  EXPECT_EQ(TempoChangedMark(), kTempoListConsistent);
  const std::vector<Tempo> t = SongTempos();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_GT(t[1].frameTime, 0) << "the check ran";
}

TEST_F(TempoListCheckTest, AMarkedListIsSortedBackIntoTimeOrder) {
  // The bar-3 event is moved in front of bar 2 by its word alone, as a
  // value change leaves it.
  Ptr32 list = ItemEventList(kTempoList, 0);
  CellSpan span = ListSpan(list);
  Ptr32 third = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (IsTempoEventCell(c) && PositionOfWord(CellWord(c)) == kBar1 + 2 * kBar) third = c;
  }
  ASSERT_NE(third, 0u);
  // Only the position is replaced; the low byte of the word is kept. The cells stay where they
  // are, so the list is now out of order, with 90 BPM stored after 100 BPM but due half a bar
  // earlier.
  SetCellWord(third, static_cast<uint32_t>(kBar1 + kBar / 2) | (CellWord(third) & 0xFF));
  MarkTempoChanged(8);
  CheckTempoList();
  std::vector<Tempo> t = SongTempos();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].position, kBar1);
  EXPECT_EQ(t[1].position, kBar1 + kBar / 2);
  EXPECT_EQ(t[1].tempo, 90 * kBpm);
  EXPECT_EQ(t[2].position, kBar1 + kBar);
  EXPECT_EQ(t[2].tempo, 100 * kBpm);
  EXPECT_LT(t[1].frameTime, t[2].frameTime) << "the real times follow the new order";
}

// The first check settles the real times, and its notices are then dropped. The list must be
// marked again: without the mark the second check would not run, and the missing notices would
// prove nothing.
TEST_F(TempoListCheckTest, ACheckThatChangesNothingPostsNoChangeNotices) {
  MarkTempoChanged(1);
  CheckTempoList();
  const std::vector<Tempo> before = SongTempos();
  ResetChangeQueue();
  ResetChangeNotices();
  SetShownPosition(kBar1 + kBar);
  MarkTempoChanged(1);
  CheckTempoList();
  EXPECT_EQ(TempoChangedMark(), kTempoListConsistent);
  const std::vector<Tempo> after = SongTempos();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].frameTime, before[i].frameTime) << i;
  const std::vector<NoticeCode> codes = Codes();
  for (NoticeCode code : {CN_EVENTS_REMOVED, CN_POSITION, static_cast<NoticeCode>(CN_TEMPO | CN_FINAL)})
    EXPECT_FALSE(Holds(codes, code)) << code;
  EXPECT_EQ(ShownPosition(), 0) << "cleared by every check";
}

TEST_F(TempoListCheckTest, ARecordedListIsThinnedAndMarkedForTheNextCheck) {
  // All three events as a tempo recording leaves them.
  for (const Tempo& t : SongTempos()) {
    // The outer loop goes by position, not by cell address, and searches the list again for each
    // event. The low byte of the second cell's data is set to 4 to make the event count as
    // recorded; the high byte is kept.
    Ptr32 list = ItemEventList(kTempoList, 0);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (IsTempoEventCell(c) && PositionOfWord(CellWord(c)) == t.position)
        SetCellData(c + 6, static_cast<uint16_t>((CellData(c + 6) & 0xFF00) | 4));
    }
  }
  MarkTempoChanged(1);
  // The answer has to be queued before the check, because the alert is raised and answered while
  // CheckTempoList runs. With an empty queue the default button would be taken.
  Answer(1);  // Constant
  CheckTempoList();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Tempo Recording|Which tempo resolution?][Constant|Normal|High]");
  EXPECT_TRUE(TempoListMarked()) << "the thinning changed the list after the check";
  // Thinning happens after the real times were derived, so a second pass is needed to make the
  // list consistent. It uses up the new mark and must not ask again.
  CheckTempoList();
  EXPECT_EQ(TempoChangedMark(), kTempoListConsistent);
  EXPECT_EQ(alerts().size(), 1u) << "the resolved list asks no more";
}

// Without a current song the check returns its argument and must not use up the mark, or the list
// would stay unchecked once a song is there. The fixture's song is made current again before
// teardown.
TEST_F(TempoListCheckTest, WithoutASongTheMarkWaits) {
  MarkTempoChanged(1);
  SetCurrentSong(0);
  EXPECT_EQ(CheckTempoList(5), 5);
  EXPECT_EQ(TempoChangedMark(), 1) << "the check runs once a song is current";
  SetCurrentSong(song);
}

}  // namespace tempo_list_check_test
}  // namespace orvandel
