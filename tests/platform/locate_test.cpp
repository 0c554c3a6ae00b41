// Moving the song position: the plain move of a short step, the hard
// locate, clamping, and a locate backwards while recording.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/engine_clock.h"
#include "engine/locate.h"
#include "engine/record_area.h"
#include "engine/transport_operations.h"
#include "platform/preferences.h"
#include "song/edit_lock.h"
#include "song/slot_pool.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Drives LocateSongPosition() on the fixture's song and checks which of its two ways it took. A
// move forward of up to 0x2800 units only stores the position, while a farther one also moves the
// transport position, marks the play nodes for a rebuild and posts a CN_POSITION notice. Locate,
// transport, take and playing-song state is global, so the fixture sets it before a test and puts
// parts of it back afterwards. LocateTakesTest adds a filled slot pool and a recording song, so
// that a locate backwards can place take numbers claimed earlier, in one test by a second thread.
class LocateTest : public EventSongFixture {
 protected:
  // The base comes first because the lines below already use song. The song starts at
  // kPositionBar2, so kPositionBar1 lies behind it and kPositionBar4 ahead, and the busy byte
  // starts as kBusyValid, so a later kBusyRebuild can only come from the test or its locate.
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetLocateStateForTesting();
    ResetTransportForTesting();
    SetForcePosition(false);
    // Windows catch the position on a locate (the default an earlier
    // test's preferences may have changed).
    Preferences().SetNoCatchOnLocate(false);
    SongHeaderRef(song).SetPosition(kPositionBar2);
    WriteBusyByte(song, kBusyValid);
  }
  void TearDown() override {
    SetForcePosition(false);
    // A test that records leaves no take status and no playing song (its
    // song goes with it) to the next test.
    SetTakeStatus(0);
    SetPlayingSong(0);
    EventSongFixture::TearDown();
  }
  SongHeaderRef header() { return SongHeaderRef(song); }
};

// The transport position is set to the start, so a hard locate would show as a change there. 20 *
// 256 is 0x1400 units, half of the longest short move the next test tries.
TEST_F(LocateTest, AShortForwardMoveOnlyStoresThePosition) {
  header().SetPlaying(1);
  header().SetTransportPosition(kPositionBar2);
  LocateSongPosition(kPositionBar2 + 20 * 256, 0);  // 20 ticks
  EXPECT_EQ(header().Position(), kPositionBar2 + 20 * 256);
  EXPECT_EQ(header().TransportPosition(), kPositionBar2) << "no hard locate";
  EXPECT_EQ(ReadBusyByte(song), kBusyValid) << "the play nodes stay valid";
  EXPECT_TRUE(NoticesOf(CN_POSITION).empty());
  EXPECT_FALSE(TakeLocatePositionJump());
  EXPECT_EQ(LastLocatedPosition(), kPositionBar2 + 20 * 256);
  EXPECT_EQ(LocateCounter(), 1);
  EXPECT_EQ(TransportHookCalls().restoreSyncMode, 1) << "the sync mode is put back while playing";
}

TEST_F(LocateTest, APendingRebuildSurvivesAShortMove) {
  WriteBusyByte(song, kBusyRebuild);
  // 0x2800 is 40 ticks of 256 units, the last distance that still counts as short. A short move
  // must leave the busy byte alone: writing kBusyValid here would lose the rebuild that is due.
  LocateSongPosition(kPositionBar2 + 0x2800, 0);
  EXPECT_EQ(header().Position(), kPositionBar2 + 0x2800);
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
}

TEST_F(LocateTest, AFartherMoveChases) {
  // 0x2900 is 41 ticks, one past the limit, and takes the hard path even though the transport is
  // stopped.
  LocateSongPosition(kPositionBar2 + 0x2900, 0);
  EXPECT_EQ(header().Position(), kPositionBar2 + 0x2900);
  EXPECT_EQ(header().TransportPosition(), kPositionBar2 + 0x2900);
  EXPECT_EQ(header().EngineFlags() & 1, 1);
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild) << "the engine rebuilds and chases";
  EXPECT_TRUE(TakeLocatePositionJump());
  EXPECT_EQ(LocatedClockPosition(), kPositionBar2 + 0x2900);
  EXPECT_TRUE(ForcePosition()) << "internal sync: the engine's next report may overwrite the position";
  EXPECT_EQ(NoticesOf(CN_POSITION).size(), 1u);
  EXPECT_EQ(TransportHookCalls().restoreSyncMode, 0) << "stopped: no sync switch";
}

TEST_F(LocateTest, PositionsAreClampedOrIgnored) {
  struct Case {
    int32_t asked;
    int32_t stored;
  };
  // The stored range is 0xF0000 to 0x7EF10000. Requests from 0 up to 0x7EFFFFFF are pulled into
  // it, while a negative one or 0x7F000000 is dropped below.
  const Case cases[] = {{0x7EF20000, 0x7EF10000}, {0x7EFFFFFF, 0x7EF10000}, {0, 0xF0000}};
  for (const Case& c : cases) {
    LocateSongPosition(c.asked, 0);
    EXPECT_EQ(header().Position(), c.stored) << std::hex << c.asked;
  }
  uint16_t count = LocateCounter();
  // Writes the position directly, not by a locate, so the counter value just read still holds for
  // the comparison.
  header().SetPosition(kPositionBar2);
  LocateSongPosition(-256, 0);
  LocateSongPosition(0x7F000000, 0);
  EXPECT_EQ(header().Position(), kPositionBar2) << "ignored";
  EXPECT_EQ(LocateCounter(), count) << "an ignored locate does not count";
}

TEST_F(LocateTest, RememberingStoresTheTarget) {
  LocateSongPositionAndRemember(kPositionBar4, 0);
  EXPECT_EQ(LastLocateTarget(), kPositionBar4);
  LocateSongPosition(kPositionBar1, 0);
  EXPECT_EQ(LastLocateTarget(), kPositionBar4) << "a plain locate keeps it";
  EXPECT_EQ(LastLocatedPosition(), kPositionBar1);
}

TEST_F(LocateTest, LocatingBackwardsWhileRecordingStartsANewTake) {
  header().SetRecording(1);
  // A marker value: if it is gone, the locate wrote a status, and if it is still there, it did
  // not.
  constexpr int16_t kUntouched = -7;  // no status the take uses
  SetPlayingSong(song);
  SetTakeStatus(kUntouched);
  LocateSongPosition(kPositionBar1, 0);
  EXPECT_EQ(TakeStatus(), kTakeNothingRecorded) << "the record sequence was closed as a take (an empty one)";
  EXPECT_EQ(header().Position(), kPositionBar1);
  EXPECT_EQ(TransportHookCalls().takeRecording, 0) << "no pooled slot for the take: no new pass";
  SetTakeStatus(kUntouched);
  // The first locate left the song at kPositionBar1, so this one goes forward although recording
  // is still on.
  LocateSongPosition(kPositionBar4, 0);
  EXPECT_EQ(TakeStatus(), kUntouched) << "forward: no new take";
}

// Takes in the free-slot pool: the tick has claimed numbers for passes it
// closed; locating backwards while recording places them.
class LocateTakesTest : public LocateTest {
 protected:
  static constexpr int32_t kTakeInstrument = 68;
  void SetUp() override {
    LocateTest::SetUp();
    SetActiveSong(song);
    RefillMasterpointerPool();
    // A fatal failure in SetUp() keeps the test body from running, so no test claims from an empty
    // pool.
    ASSERT_NE(PoolEntry(0), kPoolEnd);
    SetRecordObjectNumber(kTakeInstrument);
    SetPlayingSong(song);
    header().SetRecording(1);
  }
  // The pool and the record settings go before the base TearDown(), which takes the song away.
  void TearDown() override {
    SetPlayingSong(0);
    SetRecordObjectNumber(0);
    ClearMasterpointerPool();
    LocateTest::TearDown();
  }
};

TEST_F(LocateTakesTest, AClaimedTakeNumberIsPlacedAfterTheLock) {
  int32_t claimed = ClaimTakeNumber(true);
  ASSERT_GT(claimed, 0);
  LocateSongPosition(kPositionBar1, 0);
  EXPECT_EQ(TransportHookCalls().takeRecording, 1) << "the claimed number was found";
  EXPECT_EQ(PoolEntry(0), kPoolClosed) << "the take took its pool entry";
  // With its one claimed entry used, the pool has no further take to hand out.
  EXPECT_EQ(TakePooledMasterpointer(nullptr), -1);
  EXPECT_EQ(EditLockDepth(), 0);
  EXPECT_EQ(header().Position(), kPositionBar1);
  EXPECT_EQ(header().TransportPosition(), kPositionBar1);
  EXPECT_TRUE(TakeLocatePositionJump());
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild) << "the engine rebuilds and chases";
}

TEST_F(LocateTakesTest, WithoutRecordingNoTakeIsPlaced) {
  // Overrides the SetRecording(1) of SetUp(); the claim and the locate backwards are otherwise as
  // in the test above.
  header().SetRecording(0);
  ASSERT_GT(ClaimTakeNumber(true), 0);
  LocateSongPosition(kPositionBar1, 0);
  EXPECT_EQ(TransportHookCalls().takeRecording, 0);
  EXPECT_GT(TakePooledMasterpointer(nullptr), 0) << "the claimed entry stays for the next take";
  EXPECT_EQ(header().Position(), kPositionBar1);
}

// The tick claims take numbers from the pool while the user interface
// locates backwards and looks into the pool for takes.
TEST_F(LocateTakesTest, LocatingBackwardsWhileTheTickClaimsTakeNumbers) {
  std::atomic<bool> stop{false};
  std::atomic<int> claims{0};
  std::thread timer([this, &stop, &claims] {
    while (!stop.load()) {
      if (TryEnterSongForTick(song) != TickEntry::kRefused) {
        if (ClaimTakeNumber(true) > 0) claims.fetch_add(1);
        // Runs after a successful entry whether or not a number was claimed; a refused entry has
        // nothing to leave.
        LeaveSongAfterTick(song);
      }
      std::this_thread::yield();
    }
  });
  int placed = 0;
  // Runs at least 200 rounds, then goes on until five takes were placed, since the scheduler
  // decides whether the timer claims between a refill and a locate. The limit of 20000 ends the
  // loop if that does not happen.
  for (int n = 0; n < 200 || (placed < 5 && n < 20000); ++n) {
    header().SetRecording(1);
    LocateSongPosition(kPositionBar4, 0);
    // Read after the forward locate, so the difference counts only what the backward one placed.
    int before = TransportHookCalls().takeRecording;
    LocateSongPosition(kPositionBar1, 0);
    placed += TransportHookCalls().takeRecording - before;
    EXPECT_EQ(header().Position(), kPositionBar1);
    dirty();
    // Claims use up entries, so the pool is renewed for the next round, between dirty() and
    // EndSongEditQuiet() because the timer is still claiming.
    ClearMasterpointerPool();
    RefillMasterpointerPool();
    EndSongEditQuiet();
    std::this_thread::yield();
  }
  // The thread holds references to stop and claims, so it must end before they go out of scope.
  // The loop uses EXPECT, not ASSERT, because an early return would destroy a joinable thread and
  // end the program.
  stop = true;
  timer.join();
  EXPECT_GT(claims.load(), 0);
  EXPECT_GT(placed, 0) << "numbers the tick claimed were found by the locate";
  EXPECT_EQ(EditLockDepth(), 0);
}

TEST_F(LocateTest, TheDeferredFlagLeavesFastWindAlone) {
  // EndFastWind is observable only through FastWindActive, which the
  // transport sets while scrubbing; here only its call path matters: the
  // flag keeps the locate from running it.
  SetDeferredLocateFlag(true);
  LocateSongPosition(kPositionBar4, 0);
  EXPECT_EQ(header().Position(), kPositionBar4);
  // Put back by hand, as LocateTest::TearDown() has no line for this flag.
  SetDeferredLocateFlag(false);
}

}  // namespace
}  // namespace orvandel::testing
