// Following MIDI Time Code in virtual time: the lock search, the locate
// with the two-frame delay, following while locked, the idle-time
// assembly (steady cycles, corrections, jumps, the rate and the chase
// locate), frame-rate adoption and time code that falls silent.
#include "engine/mtc_follow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_tick.h"
#include "engine/event_player.h"
#include "engine/playback_neighbours.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/notice_codes.h"
#include "song/time_conversion.h"
#include "tests/engine/sync_test_support.h"

namespace orvandel {
namespace {

using testing::kSyncBar1;

// A frame lasts 40 ms at 25 fps and has four quarter frames, which makes 10 ms, in the
// microseconds of the virtual clock.
constexpr int64_t kPiece25 = 10'000;  // a quarter frame at 25 fps

// The song position of a FrameTime at 120 BPM in 25 fps: 1920 ticks in
// 2000 units (a second), rounded to the nearest tick.
int32_t PositionAt25(int64_t frameTime) {
  // A tick is 256 position units. The added 1000 is half the divisor and does the rounding: 20160,
  // ten seconds and two frames, gives 19353.6 and so 19354 ticks.
  return kSyncBar1 + 256 * static_cast<int32_t>((frameTime * 1920 + 1000) / 2000);
}

// Shared steps for tests that start from a locked song. Frame times count 80 units to a frame, so
// a second is 2000 units at 25 fps, 1920 at 24 and 2400 at 30. A cycle of eight quarter frames
// covers two frames, or 160 units.
class MtcFollowTest : public testing::SyncFixture {
 protected:
  // Locks on 00:00:10:00 at 25 fps; the song then plays at 00:00:10:02.
  void LockAtTenSeconds() {
    // Eight pieces take two frames to send, so when the last one arrives the sender is already two
    // frames past the time they spell. That is why a lock on 10:00 puts the song at 10:02, frame
    // time 20160.
    FeedCycle(0, 0, 10, 0, 1, kPiece25);
    ASSERT_EQ(MtcState(), kMtcLocked);
    ASSERT_EQ(header().Playing(), 1);
  }
  // The next cycle of steady time code after `frames` at second 10.
  void SteadyCycle(int frames) { FeedCycle(0, 0, 10, frames, 1, kPiece25); }
  // Counts whatever the fill buffer holds, however old, so a test either clears the notices first
  // or compares with an earlier count.
  int NoticesOf(NoticeCode code) {
    int n = 0;
    ForEachNotice(FillBuffer(), [&](NoticeRef r) { n += NoticeBaseCode(r.code()) == code; });
    return n;
  }
};

TEST_F(MtcFollowTest, AFullCycleLocksAndLocatesWithTheTwoFrameDelay) {
  struct Case {
    std::string name;
    uint8_t songFormat;
    int rate;
    int seconds;
    int32_t frameTime;  // of the time plus two frames, in the song's format
  };
  const Case cases[] = {
      {"25 fps", 1, 1, 10, 10 * 2000 + 2 * 80},
      {"24 fps", 0, 0, 10, 10 * 1920 + 2 * 80},
      {"30 fps time code in a 30 fps song", 3, 3, 3, 3 * 2400 + 2 * 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must start in the search; with the lock of the case before, the new pieces would
    // only be followed.
    ResetExternalSync();
    header().SetSmpteFormat(c.songFormat);
    header().SetSyncMode(0);
    header().SetPlaying(0);
    std::array<uint8_t, 8> p = Pieces(0, 0, c.seconds, 0, c.rate);
    FeedPieces(std::vector<uint8_t>(p.begin(), p.begin() + 7), kPiece25);
    EXPECT_EQ(MtcState(), kMtcCollecting) << "pieces 0 to 6 only collect";
    EXPECT_EQ(header().SyncMode(), 0);
    FeedPieces({p[7]}, kPiece25);
    EXPECT_EQ(MtcState(), kMtcLocked);
    EXPECT_EQ(header().SyncMode(), 8) << "time code takes the song";
    EXPECT_EQ(MtcTime(), c.frameTime);
    EXPECT_EQ(CurrentFrameTime(), c.frameTime);
    EXPECT_EQ(header().Position(), RealTimeToPosition(c.frameTime, song));
    EXPECT_EQ(header().Playing(), 1);
    EXPECT_FALSE(QuarterFrameCycleWaiting()) << "the lock's own cycle is not handed on";
  }
  // Reads the state the last case leaves, so the 30 fps row has to stay last: 7360 units * 1920 /
  // 2400 are 5888 ticks.
  EXPECT_EQ(header().Position(), kSyncBar1 + 256 * ((3 * 2400 + 160) * 1920 / 2400)) << "3.0667 s at 120 BPM";
}

// The high digit of each byte is the piece number and the low one its data, so the break in each
// sequence can be read off the high digits. Nothing in the song may change until pieces 0 to 7
// have come in turn.
TEST_F(MtcFollowTest, APieceOutOfOrderDropsToSearching) {
  struct Case {
    std::string name;
    std::vector<uint8_t> pieces;
  };
  const Case cases[] = {
      {"a piece left out", {0x00, 0x10, 0x20, 0x40, 0x50, 0x60, 0x72}},
      {"a piece twice", {0x00, 0x10, 0x20, 0x20, 0x30, 0x40, 0x50, 0x60, 0x72}},
      {"a cycle begun at piece 3", {0x3A, 0x40, 0x50, 0x60, 0x72}},
      {"pieces backwards", {0x72, 0x60, 0x50, 0x40, 0x30, 0x20, 0x10, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetExternalSync();
    header().SetSyncMode(0);
    header().SetPlaying(0);
    header().SetPosition(kSyncBar1);
    FeedPieces(c.pieces, kPiece25);
    // Not compared with kMtcSearching, because the backward sequence ends on piece 0, the piece a
    // cycle begins with.
    EXPECT_NE(MtcState(), kMtcLocked);
    EXPECT_EQ(header().SyncMode(), 0);
    EXPECT_EQ(header().Position(), kSyncBar1);
    EXPECT_EQ(header().Playing(), 0);
  }
  FeedCycle(0, 0, 10, 0, 1, kPiece25);
  EXPECT_EQ(MtcState(), kMtcLocked) << "the next whole cycle locks";
}

TEST_F(MtcFollowTest, WhileLockedEveryQuarterFrameMovesTheSong) {
  LockAtTenSeconds();
  int32_t locked = MtcTime();
  SetClockRunning(true);
  // The first three pieces of 10:04. Their data is incomplete and plays no part yet; each arrival
  // counts one step of 20 units, so 20160 becomes 20220.
  FeedPieces({0x04, 0x10, 0x2A}, kPiece25);
  EXPECT_EQ(MtcTime(), locked + 3 * kQuarterFrameStep);
  EXPECT_EQ(CurrentFrameTime(), locked + 3 * kQuarterFrameStep);
  EXPECT_EQ(header().Position(), PositionAt25(locked + 3 * kQuarterFrameStep));
  // Between quarter frames the engine clock interpolates: 5 ms at 120 BPM
  // are 9.6 ticks, rounded to 10.
  host::AdvanceVirtualClock(kPiece25 / 2);
  ReadEngineClock(song);
  EXPECT_EQ(header().Position(), PositionAt25(locked + 3 * kQuarterFrameStep) + 10 * 256);
}

TEST_F(MtcFollowTest, TheAnchorIsTheTempoEventInForce) {
  // The position lies 0x34 units past a tick of 256 and the time has bit 0 set, so both roundings
  // of the anchor have something to remove.
  SetCurrentTempoEvent(TempoEvent{0, kSyncBar1 + 0x1234, 4001, 900'000});
  SetMtcAnchor();
  MtcAnchor a = CurrentMtcAnchor();
  EXPECT_EQ(a.position, kSyncBar1 + 0x1200) << "on the tick";
  EXPECT_EQ(a.frameTime, 4000) << "bit 0 cleared";
  EXPECT_EQ(a.tempo, 900'000);
  // Following from it: a quarter frame after the anchor's time at 90 BPM.
  header().SetTempo(900'000);
  SetClockReference(song, 0);
  // The time lies 2000 units past the anchor, one second at 25 fps. At 960 ticks a beat, 90 BPM
  // gives 1.5 * 960 = 1440 ticks, counted from the anchor's position.
  MtcFollow(song, 4000 + 2000, a.frameTime, a.position);
  EXPECT_EQ(header().Position(), kSyncBar1 + 0x1200 + 256 * 1440) << "one second at 90 BPM";
  EXPECT_EQ(CurrentFrameTime(), 6000);
  // Outside the song's real-time range its ends.
  SetRealTimeRange(0, 5000);
  // The same 6000 gave a position by tempo above; now it lies past the upper bound of 5000, and
  // the tempo no longer counts.
  MtcFollow(song, 6000, a.frameTime, a.position);
  EXPECT_EQ(header().Position(), 0x7E6A0000);
  MtcFollow(song, -1, a.frameTime, a.position);
  EXPECT_EQ(header().Position(), 0xF0000);
}

// The time counted by quarter frames and the time spelled by the cycle must agree, so the assembly
// finds nothing to correct. After the cycle for 10:02 both are 20160 + 160 = (250 + 2 + 2) * 80 =
// 20320.
TEST_F(MtcFollowTest, SteadyCyclesChangeNothing) {
  LockAtTenSeconds();
  // Counted from here: the buffer may hold notices an earlier test left.
  const int positionNotices = NoticesOf(CN_POSITION);
  for (int frames = 2; frames <= 10; frames += 2) {
    SteadyCycle(frames);
    // With no cycle waiting the time would stay put as well, so this makes sure the check below
    // has a cycle to judge.
    ASSERT_TRUE(QuarterFrameCycleWaiting());
    int32_t before = MtcTime();
    AssembleMtcTime();
    EXPECT_EQ(MtcTime(), before) << frames;
    EXPECT_FALSE(QuarterFrameCycleWaiting());
    EXPECT_EQ(QuarterFrameCollection(), kNoQuarterFrameCycle);
  }
  EXPECT_EQ(TakeMtcActivity(), kMtcActivityCycle) << "cycles came, the time never moved";
  EXPECT_EQ(MeasuredMtcRate(), 100) << "no rate measured";
  EXPECT_EQ(QuarterFrameAdvance(), kQuarterFrameStep);
  EXPECT_EQ(MtcJumpState(), 0);
  EXPECT_EQ(NoticesOf(CN_POSITION), positionNotices) << "no relocation";
  EXPECT_EQ(header().Position(), PositionAt25(MtcTime()));
}

// After the cycle for 10:02 the next one expected is 10:04, and the cases are measured from there:
// 10:14 is ten frames ahead, 09:19 is frame 244 against 254, and 11:09 is thirty ahead. A
// difference of 800 units is corrected at once, while 2400 must be confirmed by a second cycle.
TEST_F(MtcFollowTest, DifferencesAreAppliedAndJumpsOnlyAfterANote) {
  struct Case {
    std::string name;
    int frames;         // of the cycle after the steady one (at second 10)
    int seconds;
    int32_t firstJump;  // JumpState after that cycle
    bool firstApplied;
  };
  const Case cases[] = {
      {"ten frames ahead: corrected at once", 14, 10, 0, true},
      {"ten frames behind", 19, 9, 0, true},  // 00:00:09:19 against 00:00:10:04
      {"thirty frames ahead: noted first", 9, 11, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetExternalSync();
    header().SetSyncMode(0);
    header().SetPlaying(0);
    LockAtTenSeconds();
    SteadyCycle(2);
    AssembleMtcTime();
    TakeMtcActivity();
    FeedCycle(0, 0, c.seconds, c.frames, 1, kPiece25);
    // The counted time when the cycle was complete. The correction is the assembled time less
    // this, added to the running time: for 10:14 it is 21280 - 20480 = 800.
    int32_t atCycle = MtcTimeAtCycle();
    int32_t assembled = (c.seconds * 25 + c.frames + 2) * 80;
    int32_t before = MtcTime();
    AssembleMtcTime();
    EXPECT_EQ(MtcJumpState(), c.firstJump);
    if (c.firstApplied) {
      EXPECT_EQ(MtcTime(), before + assembled - atCycle);
      EXPECT_EQ(TakeMtcActivity(), kMtcActivityMoved | kMtcActivityCycle);
      continue;
    }
    EXPECT_EQ(MtcTime(), before) << "a jump is not followed at once";
    EXPECT_EQ(TakeMtcActivity(), 0);
    // The next cycle of the new time is applied (at most 60000 units).
    FeedCycle(0, 0, c.seconds, c.frames + 2, 1, kPiece25);
    atCycle = MtcTimeAtCycle();
    before = MtcTime();
    AssembleMtcTime();
    // The second cycle spells 160 units more than the one noted. For 11:11 that is 23040 against a
    // count of 20640, so 2400 are added.
    EXPECT_EQ(MtcTime(), before + assembled + 160 - atCycle);
    EXPECT_EQ(MtcJumpState(), 0);
    EXPECT_EQ(MeasuredMtcRate(), 100) << "two frames in 80 ms";
  }
}

// A jump over 60000 units needs three cycles instead of two: the first two are only noted, and the
// third is applied whatever its size. The difference stays at 99680 units throughout, as time code
// and count both move on by 160 with each cycle.
TEST_F(MtcFollowTest, ASecondLargeJumpIsNotedOnceMore) {
  LockAtTenSeconds();
  SteadyCycle(2);
  AssembleMtcTime();
  FeedCycle(0, 1, 0, 0, 1, kPiece25);  // 50 s ahead: 100000 units
  AssembleMtcTime();
  EXPECT_EQ(MtcJumpState(), 1);
  FeedCycle(0, 1, 0, 2, 1, kPiece25);
  int32_t before = MtcTime();
  AssembleMtcTime();
  EXPECT_EQ(MtcJumpState(), 2);
  EXPECT_EQ(MtcTime(), before);
  FeedCycle(0, 1, 0, 4, 1, kPiece25);
  int32_t atCycle = MtcTimeAtCycle();
  before = MtcTime();
  AssembleMtcTime();
  EXPECT_EQ(MtcJumpState(), 0) << "in state 2 no limit applies";
  EXPECT_EQ(MtcTime(), before + (60 * 25 + 6) * 80 - atCycle);
}

// The rate is the time code's movement between two cycles in percent of the time that passed:
// three frames are 120 ms, so in 40 ms they give 300. Past the plausible limit the quarter-frame
// step goes to 0 and the song is located instead.
TEST_F(MtcFollowTest, TheRateIsMeasuredBetweenCyclesAndAnImplausibleOneChaseLocates) {
  struct Case {
    std::string name;
    int framesPerCycle;  // how far the time code moves in each 40 ms cycle
    int32_t rate;
    int32_t step;
  };
  const Case cases[] = {
      {"one frame in 40 ms: nominal", 1, 100, kQuarterFrameStep},
      {"three frames in 40 ms: the fastest plausible", 3, 300, kQuarterFrameStep},
      {"four frames in 40 ms: implausible", 4, 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetExternalSync();
    ResetChangeQueue();
    ResetChangeNotices();
    header().SetSyncMode(0);
    header().SetPlaying(0);
    header().SetChase(128);
    LockAtTenSeconds();
    SetClockRunning(true);
    constexpr int64_t kFastPiece = 5'000;  // eight pieces in 40 ms (8 UI ticks)
    FeedCycle(0, 0, 10, 2 + c.framesPerCycle, 1, kFastPiece);
    AssembleMtcTime();
    EXPECT_EQ(MeasuredMtcRate(), 100) << "the first measurement has no earlier sample";
    FeedCycle(0, 0, 10, 2 + 2 * c.framesPerCycle, 1, kFastPiece);
    int32_t assembled = (10 * 25 + 2 + 2 * c.framesPerCycle + 2) * 80;
    AssembleMtcTime();
    EXPECT_EQ(MeasuredMtcRate(), c.rate);
    EXPECT_EQ(QuarterFrameAdvance(), c.step);
    if (c.step) {
      EXPECT_EQ(NoticesOf(CN_POSITION), 0) << "no chase locate";
      continue;
    }
    // The cycle spells 10:10, so 20960 - 160 = 20800 takes the two-frame delay off again.
    EXPECT_EQ(MtcTime(), assembled - 160) << "two frames before the time code";
    EXPECT_EQ(header().Position(), RealTimeToPosition(assembled - 160, song));
    EXPECT_EQ(header().EngineFlags() & 0x08, 0x08) << "the rebuild is told not to chase";
    EXPECT_EQ(header().Chase(), 128) << "the song's chase setting is never overwritten";
    EXPECT_EQ(header().Playing(), 1);
    ClockTimerTick();  // the rebuild takes the flags
    EXPECT_EQ(header().EngineFlags() & 0x08, 0);
    EXPECT_EQ(header().Chase(), 128);
  }
}

// The rate bits of time code cannot tell 29.97 from 30 fps, so a song in 30 or 30 drop keeps its
// format when the 29.97 counterpart arrives. Formats here are 0 for 24 fps, 1 for 25, 2 for 30
// drop, 3 for 30, 4 for 29.97 drop and 5 for 29.97.
TEST_F(MtcFollowTest, ReceivedFrameRatesAreAdoptedUnlessTheSongKeepsItsOwn) {
  struct Case {
    std::string name;
    uint8_t received;
    uint8_t songFormat;
    uint8_t flags;
    uint8_t after;
  };
  const Case cases[] = {
      {"29.97 time code in a 25 fps song", 5, 1, 0, 5},
      {"24 fps time code in a 29.97 drop song", 0, 4, 0, 0},
      {"29.97 time code keeps a 30 fps song", 5, 3, 0, 3},
      {"29.97 drop time code keeps a 30 drop song", 4, 2, 0, 2},
      {"the song keeps its format", 0, 1, kSyncKeepSmpteFormatBit, 1},
      {"the same format", 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetChangeQueue();
    ResetChangeNotices();
    header().SetSmpteFormat(c.songFormat);
    header().SetTransportFlags(c.flags);
    SetReceivedSmpteFormat(c.received);
    AdoptMtcFrameRate();
    EXPECT_EQ(header().SmpteFormat(), c.after);
    EXPECT_EQ(NoticesOf(CN_SMPTE_FORMAT), c.after != c.songFormat ? 1 : 0);
    EXPECT_EQ(ReceivedSmpteFormat(), kNoReceivedFormat) << "consumed either way";
  }
}

TEST_F(MtcFollowTest, AnAssembledCycleReportsItsFrameRate) {
  // 30 fps time code (rate bits 3) at 00:00:10:00 while the song is in 25 fps.
  FeedCycle(0, 0, 10, 0, 3, kPiece25);
  ASSERT_EQ(MtcState(), kMtcLocked);
  // The locking cycle is not handed on, so a second one is needed before there is anything to
  // assemble.
  FeedCycle(0, 0, 10, 2, 3, kPiece25);
  AssembleMtcTime();
  EXPECT_EQ(ReceivedSmpteFormat(), 5) << "30 fps time code is taken as 29.97";
  AdoptMtcFrameRate();
  EXPECT_EQ(header().SmpteFormat(), 5);
  header().SetSmpteFormat(3);
  FeedCycle(0, 0, 10, 4, 3, kPiece25);
  AssembleMtcTime();
  AdoptMtcFrameRate();
  EXPECT_EQ(header().SmpteFormat(), 3) << "a 30 fps song keeps 30";
}

TEST_F(MtcFollowTest, APartialCycleGivesNothingAndIsClearedAtTheNextAssembly) {
  LockAtTenSeconds();
  SteadyCycle(2);
  FeedPieces({0x04, 0x10, 0x2A}, kPiece25);  // the next cycle's first pieces
  int32_t before = MtcTime();
  AssembleMtcTime();  // takes the complete cycle, clears the collection
  EXPECT_EQ(QuarterFrameCollection(), kNoQuarterFrameCycle);
  // Pieces 3 to 7 arrive in order, but 0 to 2 were cleared by the assembly, so this cycle cannot
  // become whole.
  FeedPieces({0x30, 0x40, 0x50, 0x60, 0x72}, kPiece25);
  EXPECT_FALSE(QuarterFrameCycleWaiting()) << "piece 7 of an incomplete cycle hands nothing on";
  EXPECT_EQ(MtcTime(), before + 5 * kQuarterFrameStep) << "the quarter frames still count";
  SteadyCycle(6);
  ASSERT_TRUE(QuarterFrameCycleWaiting());
  int32_t counted = MtcTime();
  AssembleMtcTime();
  // Three cycles of eight steps have come since the lock: 20160 + 480 = 20640, the same as (250 +
  // 6 + 2) * 80.
  EXPECT_EQ(MtcTime(), counted) << "the next whole cycle agrees";
  EXPECT_EQ(MtcJumpState(), 0);
}

// The bound is four frames in microseconds, rounded down: 4,000,000 / 24 is 166,666. It is tested
// on both sides, since the silence has to last longer than the bound, not just reach it.
TEST_F(MtcFollowTest, SilentTimeCodeStopsTheSongAfterFourFrames) {
  struct Case {
    std::string name;
    uint8_t songFormat;
    int rate;
    uint8_t flags;
    int64_t bound;       // four frames
    uint8_t modeAfter;
  };
  const Case cases[] = {
      {"25 fps", 1, 1, 0, 160'000, 0},
      {"24 fps", 0, 0, 0, 166'666, 0},
      {"30 fps", 3, 3, 0, 133'333, 0},
      {"the sync lock keeps time-code sync", 1, 1, kSyncLockBit, 160'000, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetExternalSync();
    header().SetSmpteFormat(c.songFormat);
    header().SetSyncMode(8);
    header().SetTransportFlags(c.flags);
    header().SetPlaying(0);
    FeedCycle(0, 0, 10, 0, c.rate, kPiece25);
    ASSERT_EQ(header().Playing(), 1);
    host::AdvanceVirtualClock(c.bound);
    CheckTimeCodeSilence(song);
    EXPECT_EQ(header().Playing(), 1) << "within four frames the song runs on";
    EXPECT_FALSE(TimeCodeStopped());
    // One microsecond past the bound, and this time through the timer tick, which must make the
    // silence check itself.
    host::AdvanceVirtualClock(1);
    ClockTimerTick();
    EXPECT_EQ(header().Playing(), 0);
    EXPECT_EQ(header().SyncMode(), c.modeAfter);
    EXPECT_EQ(MtcState(), kMtcSearching);
    EXPECT_TRUE(TakeTimeCodeStopped());
    EXPECT_FALSE(TimeCodeStopped()) << "taken once";
    ResetEngineCommands();
  }
}

// There are two ways back to the search here: a reset, after which the next whole cycle locates
// again, and a stop from the engine.
TEST_F(MtcFollowTest, TheLockSearchStartsAgainOnResetsAndStops) {
  LockAtTenSeconds();
  ResetSyncFollow();
  EXPECT_EQ(MtcState(), kMtcSearching);
  EXPECT_EQ(QuarterFrameAdvance(), kQuarterFrameStep);
  header().SetPosition(kSyncBar1);
  header().SetPlaying(0);
  FeedCycle(0, 0, 20, 0, 1, kPiece25);
  EXPECT_EQ(MtcTime(), (20 * 25 + 2) * 80) << "locked and located anew";
  EXPECT_EQ(header().Position(), RealTimeToPosition(MtcTime(), song));
  SetPlayingSong(song);
  header().SetPlaying(1);
  // Drops a notice that may be pending, so the one taken at the end can only come from this stop.
  TakeEngineStopNotice();
  StopFromEngine();
  EXPECT_EQ(MtcState(), kMtcSearching);
  EXPECT_EQ(header().SyncMode(), 0) << "a stop from the engine takes internal sync";
  EXPECT_EQ(header().Playing(), 0);
  EXPECT_TRUE(TakeEngineStopNotice()) << "the stop is flagged for the idle poll";
}

}  // namespace
}  // namespace orvandel
