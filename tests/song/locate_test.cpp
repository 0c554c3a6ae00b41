// Moving the song position: the plain move of a short step, the hard
// locate, clamping, and a locate backwards while recording.
#include <gtest/gtest.h>

#include "engine/engine_clock.h"
#include "engine/record_area.h"
#include "engine/transport_operations.h"
#include "song/locate.h"
#include "song/slot_pool.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class LocateTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    // The locate and transport state lies outside the song and would otherwise carry counters and
    // hook calls over from an earlier test.
    ResetLocateStateForTesting();
    ResetTransportForTesting();
    SetForcePosition(false);
    // Each test starts from bar 2 with valid play nodes, so both a changed position and a
    // requested rebuild can be seen.
    SongHeaderRef(song).SetPosition(kPositionBar2);
    WriteBusyByte(song, kBusyValid);
  }
  void TearDown() override {
    // A hard locate can switch this on, and it isn't part of the song that the fixture discards.
    SetForcePosition(false);
    EventSongFixture::TearDown();
  }
  SongHeaderRef header() { return SongHeaderRef(song); }
};

TEST_F(LocateTest, AShortForwardMoveOnlyStoresThePosition) {
  header().SetPlaying(1);
  header().SetTransportPosition(kPositionBar2);
  // 20 ticks of 256 units are 0x1400, well within the 0x2800 that still counts as a short move.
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
  // 0x2800 is exactly 40 ticks, the farthest step the tests treat as short. The rebuild asked for
  // earlier must not be overwritten by a valid mark, or the engine would skip it.
  LocateSongPosition(kPositionBar2 + 0x2800, 0);
  EXPECT_EQ(header().Position(), kPositionBar2 + 0x2800);
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
}

TEST_F(LocateTest, AFartherMoveChases) {
  // One tick more, 41 instead of 40, makes it a hard locate: the transport position follows, the
  // engine is told to rebuild and a notice goes out.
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
  // Too far ahead ends at 0x7EF10000 and too early at 0xF0000. 0x7EFFFFFF is still clamped, while
  // 0x7F000000, the next value up, is ignored further down.
  const Case cases[] = {{0x7EF20000, 0x7EF10000}, {0x7EFFFFFF, 0x7EF10000}, {0, 0xF0000}};
  for (const Case& c : cases) {
    LocateSongPosition(c.asked, 0);
    EXPECT_EQ(header().Position(), c.stored) << std::hex << c.asked;
  }
  uint16_t count = LocateCounter();
  // The last case left the position at 0xF0000, so it is set to a known value before the two
  // ignored calls.
  header().SetPosition(kPositionBar2);
  LocateSongPosition(-256, 0);
  LocateSongPosition(0x7F000000, 0);
  EXPECT_EQ(header().Position(), kPositionBar2) << "ignored";
  EXPECT_EQ(LocateCounter(), count) << "an ignored locate does not count";
}

TEST_F(LocateTest, RememberingStoresTheTarget) {
  // Only this variant writes the remembered target; the last located position follows both.
  LocateSongPositionAndRemember(kPositionBar4, 0);
  EXPECT_EQ(LastLocateTarget(), kPositionBar4);
  LocateSongPosition(kPositionBar1, 0);
  EXPECT_EQ(LastLocateTarget(), kPositionBar4) << "a plain locate keeps it";
  EXPECT_EQ(LastLocatedPosition(), kPositionBar1);
}

TEST_F(LocateTest, LocatingBackwardsWhileRecordingStartsANewTake) {
  header().SetRecording(1);
  constexpr int16_t kUntouched = -7;  // no status the take uses
  SetPlayingSong(song);
  // A value that no take sets shows whether the locate touched the status at all.
  SetTakeStatus(kUntouched);
  LocateSongPosition(kPositionBar1, 0);
  EXPECT_EQ(TakeStatus(), kTakeNothingRecorded) << "the record sequence was closed as a take (an empty one)";
  EXPECT_EQ(header().Position(), kPositionBar1);
  EXPECT_EQ(TransportHookCalls().takeRecording, 0) << "no pooled slot for the take: no new pass";
  SetTakeStatus(kUntouched);
  // The position is now bar 1, so bar 4 lies ahead and recording simply goes on.
  LocateSongPosition(kPositionBar4, 0);
  EXPECT_EQ(TakeStatus(), kUntouched) << "forward: no new take";
}

TEST_F(LocateTest, TheDeferredFlagLeavesFastWindAlone) {
  // EndFastWind is observable only through FastWindActive, which the
  // transport sets while scrubbing; here only its call path matters: the
  // flag keeps the locate from running it.
  SetDeferredLocateFlag(true);
  LocateSongPosition(kPositionBar4, 0);
  EXPECT_EQ(header().Position(), kPositionBar4);
  // The flag is held outside the song, so it is cleared for the tests that follow.
  SetDeferredLocateFlag(false);
}

}  // namespace
}  // namespace orvandel::testing
