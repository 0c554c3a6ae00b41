// The engine clock in virtual time: positions and FrameTime from the
// reference, re-referencing, the tick delay, tempo changes and double rate.
#include "engine/engine_clock.h"

#include <gtest/gtest.h>

#include "engine/play_nodes.h"
#include "host/kernel/arith.h"
#include "host/kernel/clock.h"
#include "song/edit_lock.h"
#include "song/list_items.h"
#include "song/song_header.h"
#include "song/time_conversion.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

// 625,000 is 62.5 BPM, so a quarter note of 960 ticks lasts 960 ms. A position counts 256 units
// per tick, so at this tempo an advance of n milliseconds moves the position by n << 8.
constexpr int32_t kTickPerMilli = 625'000;  // at this tempo one tick takes 1000 µs

// The engine clock's state lives outside the fixture and outlasts a test, so SetUp resets it and
// TearDown puts it back. Time moves only where a test advances the virtual clock, which is why
// exact positions can be expected.
class EngineClockTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    host::UseVirtualClock(1'000'000);
    ResetEngineClock();
    SongHeaderRef h(song);
    h.SetSmpteFormat(1);
    h.SetSyncMode(0);
    h.SetPosition(0x960000);
    h.SetPlaying(1);
    SetPlayingSong(song);
    SetClockRunning(true);
    // Far ahead of the positions reached here, so that a test in sync mode 1 is held below the
    // target only if it sets a nearer one.
    SetLocateTarget(0x7F000000);
  }
  void TearDown() override {
    SetClockRunning(false);
    SetFirstActiveNodeTime(kSentinelNodeTime);
    ResetEngineClock();
    host::UseRealClock();
    SongFixture::TearDown();
  }
  SongHeaderRef header() { return SongHeaderRef(song); }
  // The tempo has to be in the header before the reference is taken, because the clock picks its
  // tempo up from there. The song's own sync mode is passed since a mode that does not match
  // leaves the old reference in place.
  void Start(int32_t tempo) {
    header().SetTempo(tempo);
    SetClockReference(song, header().SyncMode());
  }
  int32_t Position() { return header().Position(); }
};

// At 120 BPM a quarter lasts 500 ms. FrameTime runs at 2000 units a second here, 80 for each of
// the 25 frames. Both values are worked out from the reference: after 1.5 seconds in all they are
// 2880 ticks and 3000.
TEST_F(EngineClockTest, ThePositionFollowsTheClockFromTheReference) {
  Start(1'200'000);
  EXPECT_EQ(ClockTempo(), 1'200'000);
  host::AdvanceVirtualClock(500'000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (960 << 8)) << "a quarter note in half a second";
  EXPECT_EQ(CurrentFrameTime(), 1000) << "half a second at 25 fps";
  host::AdvanceVirtualClock(1'000'000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (2880 << 8));
  EXPECT_EQ(CurrentFrameTime(), 3000);
  // Only the two ReadEngineClock calls count; taking the reference in Start adds nothing.
  EXPECT_EQ(ClockReadCount(), 2u);
}

TEST_F(EngineClockTest, AStoppedClockMovesTheTimeButNotThePositionUnlessForced) {
  Start(1'200'000);
  SetClockRunning(false);
  host::AdvanceVirtualClock(500'000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000);
  EXPECT_EQ(CurrentFrameTime(), 1000);
  // No time passes before this second read. The reference is still the one from Start, so forcing
  // the position applies the whole half second at once.
  SetForcePosition(true);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (960 << 8));
}

TEST_F(EngineClockTest, PositionLimitLocateTargetAndNegativePositions) {
  Start(kTickPerMilli);
  // One second is 1000 ticks at this tempo, so a limit 100 ticks after the start cuts the result
  // off.
  SetPositionLimit(0x960000 + (100 << 8));
  host::AdvanceVirtualClock(1'000'000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (100 << 8)) << "held at the position limit";

  SetPositionLimit(kDefaultPositionLimit);
  header().SetSyncMode(1);  // following MIDI clock: stay below the locate target
  // The elapsed time is still 1000 ticks. In sync mode 1 the position stops one tick short of the
  // target, at 499 of 500. The read in mode 8 then gives the full 1000, which shows that being
  // held did not move the reference.
  SetLocateTarget(0x960000 + (500 << 8));
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (499 << 8));
  header().SetSyncMode(8);  // time code does not use the target
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (1000 << 8));

  ClockSample now = LastClockSample();
  // Fifty ticks below zero plus the ten that pass in 10 ms is still negative, so the read replaces
  // the position with 0x960000.
  SetCurrentClockReference(ClockReference{now, 0, -(50 << 8)});
  host::AdvanceVirtualClock(10'000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000) << "a negative position becomes bar 1";
}

TEST_F(EngineClockTest, ASteppedHighWordReReferencesInsteadOfJumping) {
  // The clock starts 1000 µs before the low 32 bits of the sample overflow, and the advance of
  // 3000 µs crosses that point. The high word goes from 0 to 1, and the read must count 3 ticks
  // across the step and then store that result as the new reference. The next 2000 µs add 2 ticks
  // to it.
  host::SetVirtualClock((int64_t{1} << 32) - 1000);
  Start(kTickPerMilli);
  ClockReference before = CurrentClockReference();
  EXPECT_EQ(before.sample.high, 0u);
  host::AdvanceVirtualClock(3000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (3 << 8)) << "three milliseconds, no jump";
  ClockReference after = CurrentClockReference();
  EXPECT_EQ(after.sample, LastClockSample());
  EXPECT_EQ(after.sample.high, 1u);
  EXPECT_EQ(after.position, Position());
  EXPECT_EQ(after.frameTime, CurrentFrameTime());
  host::AdvanceVirtualClock(2000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (5 << 8)) << "continues from the new reference";
}

TEST_F(EngineClockTest, AnOldReferenceIsRenewed) {
  Start(kTickPerMilli);
  // The limit is raised so that it cannot hold the position and hide the computed value.
  SetPositionLimit(INT32_MAX);
  // Just under 2^31 µs. Added to the start at 1,000,000 it stays below 2^32, so the high word does
  // not step and the renewal comes from the age of the reference alone. The expected advance is
  // 2,146,435 ticks.
  host::AdvanceVirtualClock(0x7FF00000);
  ReadEngineClock(song);
  EXPECT_EQ(CurrentClockReference().sample, LastClockSample());
  EXPECT_EQ(CurrentClockReference().position, Position());
  EXPECT_EQ(Position(), 0x960000 + 256 * host::MulDiv(0x7FF00000, kTickPerMilli, 625'000'000));
}

// While playing, the delay is the time to the first node in whole milliseconds, rounded to the
// nearest (2.4 gives 2, 3.7 gives 4) and at most 6. An overdue node gives 1, one less than a tick
// after the reference gives 2, and a song that is not playing gives 7.
TEST_F(EngineClockTest, NextTickDelayCases) {
  struct Case {
    const char* what;
    bool playing;
    // A negative offset stands for no node at all and becomes the sentinel time in the loop.
    int32_t nodeOffset;  // position offset of the first node from the reference
    int64_t advance;     // µs after the reference
    int32_t delay;
  };
  const Case cases[] = {
      {"not playing", false, 3 << 8, 0, 7},
      {"node due in 2.4 ms", true, 3 << 8, 600, 2},
      {"node at the reference", true, 0, 0, 2},
      {"node less than a tick after the reference", true, 255, 0, 2},
      {"overdue node", true, 1 << 8, 5000, 1},
      {"node 20 ms away", true, 20 << 8, 0, 6},
      {"node 5 ms away", true, 5 << 8, 0, 5},
      {"node 3.7 ms away", true, 4 << 8, 300, 4},
      {"nothing scheduled", true, -1, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    header().SetPlaying(c.playing ? 1 : 0);
    // NextTickDelay can move the song, so each case puts the position back and takes a new
    // reference. The advance below then counts from zero.
    header().SetPosition(0x960000);
    Start(kTickPerMilli);
    SetFirstActiveNodeTime(c.nodeOffset < 0 ? kSentinelNodeTime : 0x960000 + c.nodeOffset);
    host::AdvanceVirtualClock(c.advance);
    ClearNextTickDelayGuard();
    EXPECT_EQ(NextTickDelay(), c.delay);
  }
  // The last case left the song playing, so the 7 here comes from the missing song and not from
  // the playing flag.
  SetPlayingSong(0);
  ClearNextTickDelayGuard();
  EXPECT_EQ(NextTickDelay(), 7) << "no top song";
}

// The guard keeps the first answer until it is cleared, without another clock read. Once it is
// cleared, the 3 ms that have passed count: 5 - 3 = 2.
TEST_F(EngineClockTest, NextTickDelayComputesOncePerTick) {
  Start(kTickPerMilli);
  SetFirstActiveNodeTime(0x960000 + (5 << 8));
  ClearNextTickDelayGuard();
  EXPECT_EQ(NextTickDelay(), 5);
  uint32_t reads = ClockReadCount();
  host::AdvanceVirtualClock(3000);
  EXPECT_EQ(NextTickDelay(), 5) << "the same tick: the first answer";
  EXPECT_EQ(ClockReadCount(), reads);
  ClearNextTickDelayGuard();
  EXPECT_EQ(NextTickDelay(), 2);
}

TEST_F(EngineClockTest, ATempoChangeKeepsThePositionContinuous) {
  Start(1'200'000);
  host::AdvanceVirtualClock(500'000);
  ReadEngineClock(song);
  int32_t atChange = Position();
  ASSERT_EQ(atChange, 0x960000 + (960 << 8));
  // The old tempo's time must be closed off in a new reference before the new tempo applies. With
  // the old reference, the first half second would be counted again at 240 BPM and the position
  // would jump from 960 to 1920 ticks.
  SetTempoRate(2'400'000, song);
  EXPECT_EQ(ClockTempo(), 2'400'000);
  EXPECT_EQ(CurrentClockReference().position, atChange) << "retaken where the clock was";
  ReadEngineClock(song);
  EXPECT_EQ(Position(), atChange);
  host::AdvanceVirtualClock(500'000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), atChange + (1920 << 8)) << "twice as fast from the change on";
}

TEST_F(EngineClockTest, DoubleRatePlaysAQuarterIn250Milliseconds) {
  // Set before Start, because the doubling is applied as a tempo enters the clock. The header
  // keeps 1,200,000.
  SetDoubleRate(true);
  Start(1'200'000);
  EXPECT_EQ(ClockTempo(), 2'400'000);
  host::AdvanceVirtualClock(250'000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000 + (960 << 8));
  // A tempo change keeps the doubling.
  SetTempoRate(600'000, song);
  EXPECT_EQ(ClockTempo(), 1'200'000);
}

TEST_F(EngineClockTest, SetTempoRateSkipsScrubbingOtherSongsAndTempoZero) {
  Start(1'200'000);
  SetClockScrubbing(true);
  SetTempoRate(600'000, song);
  EXPECT_EQ(ClockTempo(), 1'200'000);
  // Scrubbing has to be off again here, or it would be the reason the next calls are refused.
  SetClockScrubbing(false);
  SetTempoRate(0, song);
  EXPECT_EQ(ClockTempo(), 1'200'000);
  SetTempoRate(-5, song);
  EXPECT_EQ(ClockTempo(), 1'200'000);
  SetPlayingSong(0);
  SetTempoRate(600'000, song);
  EXPECT_EQ(ClockTempo(), 1'200'000);
}

// The increment is a 24-bit fraction stored shifted left by 8, and the step is 256 position units.
// When the fraction is 0xFFFFFF or more it is halved and the step doubled until it fits, so
// increment times step stays about the same. At 24 fps, 600,000 gives exactly 0xFFFFFF, which is
// already halved once.
TEST_F(EngineClockTest, SetTempoRateGivesTheTimeCodeFollowerItsSteps) {
  struct Case {
    int32_t tempo;
    uint8_t syncMode, format;
    uint32_t increment;
    int32_t step, clockTempo;
  };
  const Case cases[] = {
      // c = MulDiv(1.2e6, 0xFFFFFF, 625000) = 32212253, halved once.
      {1'200'000, 0, 1, 16'106'126u * 256, 512, 1'200'000},
      {600'000, 0, 1, 16'106'126u * 256, 256, 600'000},
      // 60e6 is halved to 30e6 (step 512); c = 805306320 is halved 6 times.
      {60'000'000, 0, 1, 12'582'911u * 256, 32768, 30'000'000},
      // Time code at 24 fps divides by 600,000.
      {600'000, 8, 0, 16'777'215u / 2 * 256, 512, 600'000},
      {1, 0, 1, 27u * 256, 256, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    header().SetSyncMode(c.syncMode);
    header().SetSmpteFormat(c.format);
    // An unrelated tempo first, so that a call that leaves the clock tempo alone would show.
    SetClockTempo(1234);
    SetTempoRate(c.tempo, song);
    EXPECT_EQ(ExternalTimeIncrement(), c.increment);
    EXPECT_EQ(ExternalPositionStep(), c.step);
    EXPECT_EQ(ClockTempo(), c.clockTempo);
  }
}

// The mode argument works as a set of bits: 9 and 0x101 contain the 1 of sync mode 1, and 0x18
// contains the 8 of sync mode 8. Internal sync, mode 0, takes the reference for 0 and refuses 8.
TEST_F(EngineClockTest, SetClockReferenceOnlyForTheSongsSyncMode) {
  struct Case {
    uint8_t syncMode;
    int32_t mode;
    bool taken;
  };
  const Case cases[] = {{0, 0, true}, {0, 8, false}, {1, 1, true}, {1, 8, false}, {1, 9, true},
                        {1, 0x101, true}, {8, 8, true}, {8, 1, false}, {8, 0x18, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.syncMode} << " " << c.mode);
    header().SetSyncMode(c.syncMode);
    // The virtual clock is past 1,000,000 µs, so a zero sample cannot be mistaken for a new one.
    // Time stands still between the call and SelectClockSource, so a reference that was taken has
    // exactly the current sample.
    SetCurrentClockReference(ClockReference{{0, 0}, 0, 0x960000});
    host::AdvanceVirtualClock(1000);
    SetClockReference(song, c.mode);
    ClockSample now;
    SelectClockSource(&now);
    EXPECT_EQ(CurrentClockReference().sample == now, c.taken);
  }
}

// A time below the range is raised to 5000 and one above it lowered to 9000, and in both cases the
// position is replaced too.
TEST_F(EngineClockTest, ExternalSyncKeepsTheReferenceInsideTheRealTimeRange) {
  Start(1'200'000);
  SetRealTimeRange(5000, 9000);
  header().SetSyncMode(1);
  SetClockReference(song, 1);
  EXPECT_EQ(CurrentClockReference().frameTime, 5000);
  EXPECT_EQ(CurrentClockReference().position, 0xF0000);
  header().SetSyncMode(8);
  SetCurrentClockReference(ClockReference{LastClockSample(), 20'000, 0x960000});
  // SetClockReference uses the time the clock last reached, so the clock must be read after the
  // reference is changed by hand; otherwise the earlier time would be checked against the range.
  ReadEngineClock(song);
  SetClockReference(song, 8);
  EXPECT_EQ(CurrentClockReference().frameTime, 9000);
  EXPECT_EQ(CurrentClockReference().position, 0x7E6A0000);
  // Inside the range the time the clock reached is kept.
  SetCurrentClockReference(ClockReference{LastClockSample(), 7000, 0x960000});
  ReadEngineClock(song);
  SetClockReference(song, 8);
  EXPECT_EQ(CurrentClockReference().frameTime, 7000);
}

// With the busy byte at 0 the song's tempo list decides: 3840 ticks are four quarters of half a
// second, which is 4000. With 1 the current tempo event decides. It starts at FrameTime 100 at 60
// BPM, so one quarter adds a full second, 2000.
TEST_F(EngineClockTest, ReferenceFromPositionUsesTheTempoMap) {
  header().SetTempo(1'200'000);
  EnsureSongTempoList();
  WriteBusyByte(song, 0);
  // Bar 2 at 120 BPM, 25 fps: two seconds.
  EXPECT_EQ(ReferenceFromPosition(song, 0x960000 + (3840 << 8)), 4000);
  EXPECT_EQ(CurrentClockReference().position, 0x960000 + (3840 << 8));
  EXPECT_EQ(CurrentClockReference().frameTime, 4000);
  EXPECT_EQ(ReferenceFromPosition(song, -1), 4000) << "a negative position keeps the reference position";
  // With valid play nodes the engine's current tempo event is used.
  WriteBusyByte(song, 1);
  SetCurrentTempoEvent(TempoEvent{0, 0x960000, 100, 600'000});
  EXPECT_EQ(ReferenceFromPosition(song, 0x960000 + (960 << 8)), 100 + 2000);
}

TEST_F(EngineClockTest, ASongTempoOfZeroIsClampedWhereItEntersTheClock) {
  Start(0);
  // The clamped tempo of 1 is 0.0001 BPM, where one tick lasts 625 seconds. A whole second
  // therefore moves the position by nothing, and a node one tick away is far enough for the
  // longest delay while playing, 6.
  EXPECT_EQ(ClockTempo(), 1);
  host::AdvanceVirtualClock(1'000'000);
  ReadEngineClock(song);
  EXPECT_EQ(Position(), 0x960000);
  SetFirstActiveNodeTime(0x960000 + (1 << 8));
  ClearNextTickDelayGuard();
  EXPECT_EQ(NextTickDelay(), 6);
  SetClockTempo(2'000'000'000);
  EXPECT_EQ(ClockTempo(), kMaxClockTempo);
}

}  // namespace
}  // namespace orvandel
