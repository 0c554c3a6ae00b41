// The sync reference check: real times follow from the tempo before them,
// a tempo is derived from the real times after a time-code move or a tempo
// recording (the positions staying where they were), two events never
// share a real time, recorded marks are resolved with the user's choice of
// resolution, stray cells are reported, and the song learns its lowest
// tempo, its new real-time bounds and that its position is to be derived
// anew.
#include "song/sync_reference.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/play_nodes.h"
#include "engine/song_activation.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/list_items.h"
#include "song/position_take_over.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/tempo_list_marks.h"
#include "song/tempo_map.h"
#include "song/time_conversion.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace sync_reference_test {

constexpr int32_t kTick = 256;
constexpr int32_t kBar = 3840 * kTick;
constexpr int32_t kBar1 = 0x960000;
constexpr int32_t kBpm = 10000;
// At 25 frames per second (a new song's format) one tick at tempo T lasts
// 1,250,000 / T FrameTime units: real time = ticks x 1,250,000 / tempo.

struct Tempo {
  int32_t position;
  int32_t frameTime;
  int32_t tempo;
  uint8_t mark;
};

class SyncReferenceTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    EnsureSongTempoList();
    ClearTempoChangedMark();
    ASSERT_EQ(SongHeaderRef(song).SmpteFormat(), 1) << "the fixture's arithmetic is for 25 fps";
  }
  static Ptr32 List() { return ItemEventList(kTempoList, 0); }
  // The first cells of the tempo events, in list order.
  static std::vector<Ptr32> Cells() {
    std::vector<Ptr32> out;
    Ptr32 list = List();
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (IsTempoEventCell(c)) out.push_back(c);
    }
    return out;
  }
  static std::vector<Tempo> Tempos() {
    std::vector<Tempo> out;
    for (Ptr32 c : Cells()) {
      out.push_back({PositionOfWord(CellWord(c)), static_cast<int32_t>(CellWord(c + 6) & 0x7FFFFFFF),
                     static_cast<int32_t>(CellWord(c + 12) & 0x7FFFFFFF), static_cast<uint8_t>(CellData(c + 6))});
    }
    return out;
  }
  // Tempo events after the one at bar 1, with real times made right.
  void Add(std::initializer_list<std::pair<int32_t, int32_t>> events) {
    for (auto [position, tempo] : events) ASSERT_NE(InsertTempoEvent(0, position, tempo, false), 0u);
    CheckSyncReference(kTempoList, 0, 1);
    alerts().clear();
  }
  static void SetTime(size_t index, int32_t time) {
    Ptr32 c = Cells().at(index);
    SetCellWord(c + 6, static_cast<uint32_t>(time) | kContinuationBit);
  }
  static void SetTempo(size_t index, int32_t tempo) {
    Ptr32 c = Cells().at(index);
    SetCellWord(c + 12, static_cast<uint32_t>(tempo) | kContinuationBit);
  }
  static void SetMark(size_t index, uint8_t mark) {
    Ptr32 c = Cells().at(index);
    SetCellData(c + 6, static_cast<uint16_t>((CellData(c + 6) & 0xFF00) | mark));
  }
  static void Select(size_t index) { SetCellSelected(Cells().at(index), true); }
  int32_t Lowest() const { return SongHeaderRef(song).LowestTempo(); }
};

// Moving a selected tempo event in time code: the tempo before it is
// derived so that the event keeps its position at its new real time.
// Without the time-code mark, or without the selection, the tempo stays
// and the moved time is put back.
TEST_F(SyncReferenceTest, ATimeCodeMoveOfASelectedEventDerivesTheTempoBeforeIt) {
  struct Case {
    const char* what;
    int mark;
    bool selected;
    bool derived;
  } cases[] = {
      {"selected, moved in time code", kValueTempoTime, true, true},
      {"not selected", kValueTempoTime, false, false},
      {"another kind of change", 1, true, false},
  };
  Add({{kBar1 + kBar, 100 * kBpm}, {kBar1 + 2 * kBar, 90 * kBpm}});
  const std::vector<Tempo> before = Tempos();
  ASSERT_EQ(before.size(), 3u);
  // One bar at 120 BPM: 3840 ticks x 1,250,000 / 1,200,000 = 4000.
  ASSERT_EQ(before[1].frameTime, 4000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to the consistent list, then bar 2 moved 1000 units later.
    SetTempo(0, 120 * kBpm);
    SetTime(1, 4000);
    SetTempo(1, 100 * kBpm);
    CheckSyncReference(kTempoList, 0, 1);
    DeselectAll(List());
    SetTime(1, 5000);
    if (c.selected) Select(1);
    EXPECT_EQ(CheckSyncReference(kTempoList, 0, c.mark), 1);
    const std::vector<Tempo> t = Tempos();
    ASSERT_EQ(t.size(), 3u);
    if (c.derived) {
      // 1,250,000 x 3840 / 5000 = 960,000: 96 BPM.
      EXPECT_EQ(t[0].tempo, 96 * kBpm);
      EXPECT_EQ(t[1].frameTime, 5000) << "the event stays at its new time";
      EXPECT_EQ(RealTimeToPosition(2500, song), kBar1 + kBar / 2) << "half the bar sounds in half the time";
    } else {
      EXPECT_EQ(t[0].tempo, 120 * kBpm);
      EXPECT_EQ(t[1].frameTime, 4000) << "the time follows from the tempo before it";
    }
    EXPECT_EQ(t[1].tempo, 100 * kBpm) << "the moved event's own tempo is kept";
    // The next bar at 100 BPM: 3840 x 1,250,000 / 1,000,000 = 4800.
    EXPECT_EQ(t[2].frameTime, t[1].frameTime + 4800);
  }
}

// A tempo derived over a span: the span is raised to at least ticks / 64
// real-time units by moving the later event, a span of no time at all gives
// 90,000,000 and the tempo is never below 500.
TEST_F(SyncReferenceTest, DerivedTemposKeepTheLaterEventApartAndInRange) {
  struct Case {
    const char* what;
    int32_t ticks;
    int32_t span;        // real time of the later event after the earlier one
    int32_t tempo;       // derived for the earlier event
    int32_t laterTime;   // the later event's real time after the check
  } cases[] = {
      {"a bar at the same real time", 3840, 0, 80'000'000, 60},
      {"a bar 30 units after", 3840, 30, 80'000'000, 60},
      {"a bar 1000 units after", 3840, 1000, 4'800'000, 1000},
      {"16 ticks at the same real time", 16, 0, 90'000'000, 0},
      {"a tick over a long time", 1, 100'000, 500, 2500},
      {"rounded to the nearest tempo", 3, 7, 535'714, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(InsertTempoEvent(0, kBar1 + c.ticks * kTick, 100 * kBpm, false), 0u);
    ASSERT_EQ(Tempos().size(), 2u);
    SetTime(1, c.span);
    Select(1);
    CheckSyncReference(kTempoList, 0, kValueTempoTime);
    const std::vector<Tempo> t = Tempos();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].tempo, c.tempo);
    EXPECT_EQ(t[1].frameTime, c.laterTime);
    // The list back to its bar-1 event.
    DeselectAll(List());
    SetCellSelected(Cells()[1], true);
    DeleteSelectedEvents(kTempoList, 0, 0);
    SetTempo(0, 120 * kBpm);
  }
}

// Recorded tempo events (mark 4): each one's tempo is derived from the real
// times up to the next, its mark becomes 2, the last takes the tempo before
// it (the song's when it is alone), and the user is asked once for the
// resolution.
TEST_F(SyncReferenceTest, RecordedTemposAreDerivedResolvedAndTheResolutionIsAsked) {
  Add({{kBar1 + kBar, 100 * kBpm}, {kBar1 + 2 * kBar, 90 * kBpm}});
  // As recorded: bar 2 came 5000 units in, bar 3 another 6000 units on.
  SetTime(1, 5000);
  SetTime(2, 11000);
  for (size_t i = 0; i < 3; ++i) SetMark(i, kTempoMarkRecorded);
  Answer(3);  // High: thinned at 16ths, which keeps bar-long steps
  EXPECT_EQ(CheckSyncReference(kTempoList, 0, 1), 1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Tempo Recording|Which tempo resolution?][Constant|Normal|High]");
  const std::vector<Tempo> t = Tempos();
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[0].tempo, 96 * kBpm) << "3840 ticks in 5000 units";
  EXPECT_EQ(t[1].tempo, 80 * kBpm) << "3840 ticks in 6000 units";
  EXPECT_EQ(t.back().tempo, 80 * kBpm) << "the last event takes the tempo before it";
  for (const Tempo& e : t) EXPECT_NE(e.mark, kTempoMarkRecorded) << std::hex << e.position;
  EXPECT_EQ(RealTimeToPosition(11000, song), kBar1 + 2 * kBar) << "bar 3 still sounds when it was recorded";
}

TEST_F(SyncReferenceTest, ALoneRecordedEventTakesTheSongsTempoWithoutAQuestion) {
  SongHeaderRef(song).SetTempo(110 * kBpm);
  SetTempo(0, 70 * kBpm);
  SetMark(0, kTempoMarkRecorded);
  EXPECT_EQ(CheckSyncReference(kTempoList, 0, 1), 1);
  const std::vector<Tempo> t = Tempos();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].tempo, 110 * kBpm);
  EXPECT_EQ(t[0].mark, kTempoMarkResolved);
  EXPECT_TRUE(alerts().empty()) << "only a resolved span asks for the resolution";
}

// The user's choice of resolution thins the recorded changes: Constant
// keeps one change per bar, High keeps them all.
TEST_F(SyncReferenceTest, TheChosenResolutionThinsTheRecordedChanges) {
  struct Case {
    int button;
    size_t kept;
  } cases[] = {{1, 2}, {3, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Add({{kBar1 + kBar / 4, 100 * kBpm}, {kBar1 + kBar / 2, 110 * kBpm}, {kBar1 + 3 * kBar / 4, 115 * kBpm},
         {kBar1 + kBar, 120 * kBpm}});
    ASSERT_EQ(Tempos().size(), 5u);
    for (size_t i = 0; i < 5; ++i) SetMark(i, kTempoMarkRecorded);
    Answer(c.button);
    CheckSyncReference(kTempoList, 0, 1);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(Tempos().size(), c.kept);
    // The list back to its bar-1 event.
    alerts().clear();
    DeselectAll(List());
    for (size_t i = 1; i < Cells().size(); ++i) SetCellSelected(Cells()[i], true);
    DeleteSelectedEvents(kTempoList, 0, 0);
    DeselectAll(List());
    SetTempo(0, 120 * kBpm);
    SetMark(0, 0);
  }
}

// Cells that are no tempo event are reported once per check, and the tempo
// events around them are still checked.
TEST_F(SyncReferenceTest, StrayCellsAreReportedOnceAndSkipped) {
  Add({{kBar1 + kBar, 100 * kBpm}, {kBar1 + 2 * kBar, 90 * kBpm}});
  Ptr32 list = List();
  dirty();
  ASSERT_EQ(InsertEventSpace(Cells()[1], 2), 0);
  // Two controller cells in front of bar 2 (events of another kind).
  Ptr32 at = Cells()[0] + 3 * kEventCellSize;
  SetCellWord(at, static_cast<uint32_t>(kBar1 + kBar / 2) | 0xB0);
  SetCellData(at, 0x0740);
  SetCellWord(at + kEventCellSize, static_cast<uint32_t>(kBar1 + kBar / 2) | 0xB0);
  SetCellData(at + kEventCellSize, 0x0A40);
  EndSongEdit();
  ASSERT_EQ(List(), list);
  SetTime(1, 0);
  SetTime(2, 0);
  CheckSyncReference(kTempoList, 0, 1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Non Tempo-Event found|in Sync Reference][Exit]");
  const std::vector<Tempo> t = Tempos();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].frameTime, 4000);
  EXPECT_EQ(t[2].frameTime, 8800);
}

// The answer, the lowest tempo, the tempo-map flag and the cached bounds.
TEST_F(SyncReferenceTest, TheSongLearnsItsLowestTempoBoundsAndPositionTakeOver) {
  Add({{kBar1 + kBar, 100 * kBpm}, {kBar1 + 2 * kBar, 90 * kBpm}});
  EXPECT_EQ(Lowest(), 90 * kBpm);
  EXPECT_EQ(CheckSyncReference(kTempoList, 0, 1), 0) << "a consistent list is left alone";
  // Only the lowest tempo differs: the answer says so.
  SongHeaderRef(song).SetLowestTempo(1);
  EXPECT_EQ(CheckSyncReference(kTempoList, 0, 1), 1);
  EXPECT_EQ(Lowest(), 90 * kBpm);
  // A slower tempo at bar 3: the lowest follows, the end of the song lies
  // later in real time, and the engine is told to take the position anew.
  SongHeaderRef(song).SetActiveState(0);
  const int32_t endBefore = CachedSongEndTime();
  SetTempo(2, 45 * kBpm);
  EXPECT_EQ(CheckSyncReference(kTempoList, 0, 1), 1);
  EXPECT_EQ(Lowest(), 45 * kBpm);
  EXPECT_GT(CachedSongEndTime(), endBefore);
  EXPECT_TRUE(PositionTakeOverRequested(song));
  // The song's tempo is the start: a list of faster tempos leaves it lowest.
  SetTempo(1, 150 * kBpm);
  SetTempo(2, 140 * kBpm);
  CheckSyncReference(kTempoList, 0, 1);
  EXPECT_EQ(Lowest(), SongHeaderRef(song).Tempo());
}

}  // namespace sync_reference_test
}  // namespace orvandel
