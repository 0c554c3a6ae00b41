// Following MIDI clock in virtual time: the tempo the clocks measure, the
// position between clocks and after a gap, song position pointers, and
// the requests kept while the song was locked.
#include "engine/clock_follow.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_tick.h"
#include "song/edit_lock.h"
#include "tests/engine/sync_test_support.h"

namespace orvandel {
namespace {

using testing::kSyncBar1;

class ClockFollowTest : public testing::SyncFixture {
 protected:
  // Start, then `clocks` clocks at `bpm` from the Start's moment.
  int64_t StartAndClock(int clocks, int bpm) {
    int64_t t0 = Now();
    Feed({0xFA});
    for (int k = 0; k < clocks; ++k) FeedAt(t0 + ClockOffset(k, bpm), {0xF8});
    return t0;
  }
};

TEST_F(ClockFollowTest, ClocksMeasureTheirTempoWithinHalfASecond) {
  struct Case {
    int bpm;
    int32_t tempo;  // BPM x 10000
  };
  const Case cases[] = {{120, 1'200'000}, {100, 1'000'000}, {150, 1'500'000}, {90, 900'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpm);
    ResetExternalSync();
    header().SetSyncMode(0);
    header().SetTempo(500'000);  // the song's own tempo before the clocks
    StartAndClock(25, c.bpm);     // 24 intervals: one quarter note
    EXPECT_EQ(header().SyncMode(), 1) << "Start takes MIDI-clock sync";
    EXPECT_EQ(header().Tempo(), c.tempo);
    EXPECT_EQ(ClockTempo(), c.tempo);
    EXPECT_EQ(header().Tempo() % 100, 0) << "measured in BPM x 100";
    header().SetPlaying(0);
  }
}

TEST_F(ClockFollowTest, ATempoChangeIsFollowed) {
  int64_t t0 = StartAndClock(25, 120);
  ASSERT_EQ(header().Tempo(), 1'200'000);
  int64_t t1 = t0 + ClockOffset(24, 120);
  for (int k = 1; k <= 48; ++k) FeedAt(t1 + ClockOffset(k, 100), {0xF8});
  EXPECT_EQ(header().Tempo(), 1'000'000);
}

TEST_F(ClockFollowTest, ThePositionStaysBehindTheNextClock) {
  int64_t t0 = StartAndClock(12, 120);
  SetClockRunning(true);
  int32_t last = kSyncBar1 + 11 * kClockUnits;
  EXPECT_EQ(header().Position(), last) << "each clock puts the song on its position";
  EXPECT_EQ(LocateTarget(), last + kClockUnits) << "the next clock's position";
  EXPECT_EQ(ExternalClockPosition(), last) << "the last clock received";
  // Half way to the next clock the position interpolates at the measured
  // tempo (20 ticks of the 40 a clock spans).
  host::AdvanceVirtualClock(t0 + ClockOffset(11, 120) + ClockOffset(1, 120) / 2 - Now());
  ReadEngineClock(song);
  EXPECT_EQ(header().Position(), last + 20 * 256);
  // A gap: the master stopped sending; the song waits one tick before the
  // next clock.
  host::AdvanceVirtualClock(2'000'000);
  ReadEngineClock(song);
  EXPECT_EQ(header().Position(), LocateTarget() - 256);
  FeedAt(Now() + 1000, {0xF8});
  EXPECT_EQ(header().Position(), last + kClockUnits) << "the next clock comes in where the song waited";
  EXPECT_EQ(ExternalClockPosition(), last + kClockUnits);
}

TEST_F(ClockFollowTest, SongPositionThenContinueStartsThere) {
  Feed({0xF2, 32, 0});
  int32_t pointer = kSyncBar1 + 32 * 61440;
  EXPECT_EQ(header().Position(), pointer);
  EXPECT_EQ(LocateTarget(), pointer);
  EXPECT_EQ(header().Playing(), 0) << "a song position pointer alone starts nothing";
  EXPECT_EQ(CurrentClockReference().position, pointer);
  Feed({0xFB});
  EXPECT_EQ(header().Playing(), 1);
  EXPECT_LT(header().Position(), pointer + 256);
  Feed({0xF8});
  EXPECT_EQ(header().Position(), pointer) << "the first clock after Continue is the pointer's position";
  Feed({0xFC});
  EXPECT_EQ(header().Playing(), 0);
  EXPECT_EQ(header().SyncMode(), 1) << "Stop keeps MIDI-clock sync for the next Continue";
}

TEST_F(ClockFollowTest, WhatArrivesWhileTheSongIsLockedIsCarriedOutByTheNextTick) {
  struct Case {
    std::string name;
    std::vector<int> bytes;
    uint8_t playing;
    int32_t position;
    int32_t target;
  };
  constexpr int32_t kPointer = kSyncBar1 + 8 * 61440;
  const Case cases[] = {
      {"start and three clocks", {0xFA, 0xF8, 0xF8, 0xF8}, 1, kSyncBar1 + 2 * kClockUnits, kSyncBar1 + 3 * kClockUnits},
      {"pointer then continue", {0xF2, 8, 0, 0xFB}, 1, kPointer, kPointer},
      {"start, two clocks, stop, clocks while stopped", {0xFA, 0xF8, 0xF8, 0xFC, 0xF8, 0xF8}, 0,
       kSyncBar1 + kClockUnits, kSyncBar1 + 2 * kClockUnits},
      {"clocks before a continue move nothing", {0xF2, 8, 0, 0xF8, 0xF8, 0xFB}, 1, kPointer, kPointer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetExternalSync();
    header().SetSyncMode(0);
    header().SetPlaying(0);
    header().SetPosition(kSyncBar1 + 64 * 61440);
    dirty();
    Feed(0, c.bytes);
    EXPECT_TRUE(ClockRequestPending());
    EXPECT_EQ(header().SyncMode(), 0) << "nothing reached the locked song";
    EndSongEditQuiet();
    ClockTimerTick();
    EXPECT_FALSE(ClockRequestPending());
    EXPECT_EQ(header().SyncMode(), 1);
    EXPECT_EQ(header().Playing(), c.playing);
    if (c.playing) {
      EXPECT_GE(header().Position(), c.position - 256);
      EXPECT_LE(header().Position(), c.position);
    } else {
      EXPECT_EQ(header().Position(), c.position);
    }
    EXPECT_EQ(LocateTarget(), c.target);
  }
}

TEST_F(ClockFollowTest, AKeptRequestGoesFirstWhenTheInputEntersAgain) {
  dirty();
  Feed({0xF2, 4, 0});
  EndSongEditQuiet();
  Feed({0xFB, 0xF8});
  EXPECT_FALSE(ClockRequestPending());
  EXPECT_EQ(header().Playing(), 1);
  EXPECT_EQ(header().Position(), kSyncBar1 + 4 * 61440) << "located by the kept pointer, then started and clocked";
}

// A master that goes on clocking at the end of the position range: the
// song stays at the position limit, whether the clocks arrive while the
// song is free or are kept while it is locked and carried out later.
TEST_F(ClockFollowTest, ClocksAtThePositionLimitStayThere) {
  // More clocks than lie between the limit and the largest 32-bit value.
  const int clocks = static_cast<int>((int64_t{INT32_MAX} - PositionLimit()) / kClockUnits) + 10;
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "kept while locked" : "followed at once");
    ResetExternalSync();
    header().SetSyncMode(0);
    header().SetPlaying(0);
    SetLocateTarget(PositionLimit() - 3 * kClockUnits);
    Feed({0xFB});
    ASSERT_EQ(header().Playing(), 1);
    if (locked) dirty();
    int strayed = -1;  // the first clock that put the target outside
    for (int k = 0; k < clocks; ++k) {
      host::AdvanceVirtualClock(20'000);
      Feed({0xF8});
      bool inside = LocateTarget() <= PositionLimit() && LocateTarget() >= PositionLimit() - 2 * kClockUnits;
      if (!locked && !inside && strayed < 0) strayed = k;
    }
    EXPECT_EQ(strayed, -1) << "the next clock's position stays at the limit";
    if (locked) {
      EXPECT_TRUE(ClockRequestPending());
      EndSongEditQuiet();
      ClockTimerTick();
      EXPECT_FALSE(ClockRequestPending());
    }
    EXPECT_EQ(LocateTarget(), PositionLimit());
    // The song stands at the limit, or a tick before it waiting for the
    // next clock.
    EXPECT_LE(header().Position(), PositionLimit());
    EXPECT_GE(header().Position(), PositionLimit() - 256);
    EXPECT_EQ(header().Playing(), 1);
    header().SetPlaying(0);
  }
}

TEST_F(ClockFollowTest, StopOnlyInClockSyncAndTheLockKeepsInternalSync) {
  header().SetTransportFlags(kSyncLockBit);
  Feed({0xFA, 0xF8});
  EXPECT_EQ(header().SyncMode(), 0);
  EXPECT_EQ(header().Playing(), 0);
  EXPECT_EQ(SyncEntryCalls().starts, 0);
  header().SetTransportFlags(0);
  header().SetSyncMode(8);
  header().SetPlaying(1);
  Feed({0xFC, 0xF8});
  EXPECT_EQ(header().Playing(), 1) << "time-code sync: MIDI Stop and clocks are not followed";
  EXPECT_EQ(SyncEntryCalls().clockSteps, 0);
}

}  // namespace
}  // namespace orvandel
