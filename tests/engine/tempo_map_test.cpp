// The tempo map: the event search, the tempo event at a position or a
// time, and positions to FrameTime and back through a song's tempo list.
#include "song/tempo_map.h"

#include <gtest/gtest.h>

#include "engine/engine_clock.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/time_conversion.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

constexpr int32_t kBar = 3840 << 8;  // a 4/4 bar as a position span

class TempoMapTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    ResetEngineClock();
    SongHeaderRef(song).SetSmpteFormat(1);  // 25 fps: 2000 FrameTime a second
  }
  void TearDown() override {
    ResetEngineClock();
    SongFixture::TearDown();
  }

  Ptr32 TempoEvents() { return SequenceRef(GetItem(kTempoList, 0)).Events(); }
  // A tempo list of (position, tempo) events with their FrameTime cells
  // filled in as the tempo operations keep them.
  void MakeTempoList(std::initializer_list<std::pair<int32_t, int32_t>> events) {
    bool first = true;
    for (auto [position, tempo] : events) {
      if (first) {
        SongHeaderRef(song).SetTempo(tempo);
        EnsureSongTempoList();
        first = false;
      } else {
        ASSERT_NE(InsertTempoEvent(0, position, tempo, true), 0u);
      }
    }
    int32_t time = 0, lastPosition = 0, lastTempo = 0;
    for (EventCellRef cell(TempoEvents()); !IsEndWord(cell.Word()); cell = cell.Next(3)) {
      int32_t position = PositionOfWord(cell.Word());
      if (lastTempo) time += TicksToRealTime((position - lastPosition) >> 8, lastTempo, song);
      cell.Next(1).SetWord(kContinuationBit | static_cast<uint32_t>(time));
      lastPosition = position;
      lastTempo = static_cast<int32_t>(cell.Next(2).Word() & 0x7FFFFFFF);
    }
  }
};

TEST_F(TempoMapTest, FindEventAtPositionAnswersTheLastEventBelowThePosition) {
  MakeTempoList({{0x960000, 1'200'000}, {0x960000 + kBar, 600'000}, {0x960000 + 2 * kBar, 2'400'000}});
  Ptr32 e0 = TempoEvents(), e1 = e0 + 18, e2 = e0 + 36;
  struct Case {
    int32_t position;
    Ptr32 expected;
  };
  const Case cases[] = {
      {0, e0},                            // before the list: its first cell
      {0x960000, e0},                     // at the first event: still the first
      {0x960000 + 256, e0},
      {0x960000 + kBar, e0},              // the event AT the position is not below it
      {0x960000 + kBar + 256, e1},
      {0x960000 + 2 * kBar + 256, e2},
      {0x7F000000, e2},                   // taken as 0x7EFFFFFF
      {INT32_MAX, e2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.position);
    EXPECT_EQ(FindEventAtPosition(TempoEvents(), c.position), c.expected);
  }
}

TEST_F(TempoMapTest, TempoAtPositionFollowsTheList) {
  MakeTempoList({{0x960000, 1'200'000}, {0x960000 + kBar, 600'000}});
  struct Case {
    int32_t position, tempo;
  };
  const Case cases[] = {
      {0x960000, 1'200'000}, {0x960000 + kBar, 1'200'000}, {0x960000 + kBar + 256, 600'000}, {0x7E000000, 600'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.position);
    EXPECT_EQ(TempoAtPosition(c.position), c.tempo);
    EXPECT_EQ(LastTempo(), c.tempo);
  }
  TempoEvent e = TempoAt(0x960000 + 2 * kBar, song);
  EXPECT_EQ(e.cell, TempoEvents() + 18);
  EXPECT_EQ(e.position, 0x960000 + kBar);
  EXPECT_EQ(e.frameTime, 4000) << "one bar at 120 BPM is two seconds";
}

TEST_F(TempoMapTest, WithoutATempoListTheSongTempoIsTheDefaultEvent) {
  SongHeaderRef(song).SetTempo(900'000);
  ASSERT_GE(CurSeqEmpty(kTempoList, 0), kSlotFree) << "a new song has no tempo list";
  EXPECT_EQ(TempoAt(0x960000 + kBar, song), (TempoEvent{0, 0x960000, 0, 900'000}));
  // Without a song: 120 BPM.
  SetCurrentSong(0);
  EXPECT_EQ(TempoEventAt(0x960000).tempo, 1'200'000);
  SetCurrentSong(song);
}

TEST_F(TempoMapTest, ANonTempoEventInTheListGivesTheDefault) {
  MakeTempoList({{0x960000, 1'200'000}, {0x960000 + kBar, 600'000}});
  SongHeaderRef(song).SetTempo(700'000);
  EventCellRef second(TempoEvents() + 18);
  second.SetData(0x1000);  // data byte 1 no longer 0x7F
  TempoEvent e = TempoAt(0x960000 + 2 * kBar, song);
  EXPECT_EQ(e.cell, 0u);
  EXPECT_EQ(e.tempo, 700'000);
  EXPECT_EQ(FindTempoEventAtTime(TempoEvents(), 5000, song).cell, 0u);
}

TEST_F(TempoMapTest, PositionsToTimeAndBack) {
  MakeTempoList({{0x960000, 1'200'000}, {0x960000 + kBar, 600'000}, {0x960000 + 2 * kBar, 2'400'000}});
  struct Case {
    int32_t position;
    uint32_t frameTime;
  };
  const Case cases[] = {
      {0x960000, 0},
      {0x960000 + kBar / 2, 2000},          // half a bar at 120 BPM: one second
      {0x960000 + kBar, 4000},
      {0x960000 + kBar + kBar / 4, 6000},   // a quarter at 60 BPM: one second
      {0x960000 + 2 * kBar, 12000},
      {0x960000 + 3 * kBar, 14000},         // a bar at 240 BPM: one second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.position);
    EXPECT_EQ(PositionToTime(c.position), c.frameTime);
    EXPECT_EQ(RealTimeToPos(static_cast<int32_t>(c.frameTime)), c.position);
  }
  EXPECT_EQ(FindTempoEventAtTime(TempoEvents(), 4000, song).tempo, 600'000) << "an event at the time is in force";
  EXPECT_EQ(FindTempoEventAtTime(TempoEvents(), 3999, song).tempo, 1'200'000);
  EXPECT_EQ(FindTempoEventAtTime(TempoEvents(), 99999, song).tempo, 2'400'000);
}

TEST_F(TempoMapTest, RealTimeBeforeTheFirstEventAndTheLimits) {
  // The first event lies at bar 2 with FrameTime 1000.
  SongHeaderRef(song).SetTempo(1'200'000);
  EnsureSongTempoList();
  EventCellRef first(TempoEvents());
  first.SetWord(static_cast<uint32_t>(0x960000 + kBar) | kStatusTempo);
  first.Next(1).SetWord(kContinuationBit | 1000);
  // Half a second before it: 960 ticks earlier.
  EXPECT_EQ(RealTimeToPosition(0, song), 0x960000 + kBar - (960 << 8));
  // Far before it: at least one tick.
  EXPECT_EQ(RealTimeToPosition(-10'000'000, song), 256);
  // 0x7F0000 ticks or more.
  EXPECT_EQ(RealTimeToPosition(INT32_MAX, song), 0x7F000000);
}

TEST_F(TempoMapTest, ThePlayingSongClampsToItsRealTimeRange) {
  MakeTempoList({{0x960000, 1'200'000}});
  SetPlayingSong(song);
  SetRealTimeRange(100, 50'000);
  EXPECT_EQ(RealTimeToPosition(99, song), 0xF0000);
  EXPECT_EQ(RealTimeToPosition(50'001, song), 0x7EF10000);
  EXPECT_EQ(RealTimeToPosition(2000, song), 0x960000 + kBar / 2);
  SetPlayingSong(0);
  EXPECT_EQ(RealTimeToPosition(99, song), 0x960000 + (99 * 24 / 25 << 8)) << "not the playing song";
}

}  // namespace
}  // namespace orvandel
