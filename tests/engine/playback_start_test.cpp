// Waiting for the engine to run a song that was just started, and marking
// a song changed for the engine, in virtual time.
#include "engine/playback_start.h"

#include <gtest/gtest.h>

#include "engine/locate.h"
#include "engine/midi_timer.h"
#include "engine/play_nodes.h"
#include "engine/transport_operations.h"
#include "host/kernel/clock.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel::testing {
namespace {

// Starts each test from a song with one launch, located at bar 1, then checks the wait and the
// change mark against the playing flag and the virtual clock. Transport and locate state are reset
// before the locate, so nothing an earlier test left behind mixes with it.
class PlaybackStartTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetTransportForTesting();
    ResetLocateStateForTesting();
    Instrument(64, 0, 1);
    Place({Note(kBar1, 60, 100), Length(kQuarter)}, 2 * kBar, 1, kBar1, 64);
    SongHeaderRef(song).SetSyncMode(0);
    EngineLocate(song, kBar1);
  }
};

TEST_F(PlaybackStartTest, ASongThatDoesNotPlayIsNotWaitedFor) {
  SongHeaderRef(song).SetPlaying(0);
  const int64_t before = host::ClockMicros();
  EXPECT_FALSE(WaitForPlaybackStart());
  EXPECT_EQ(host::ClockMicros(), before) << "no time passed";
}

TEST_F(PlaybackStartTest, ThePlayingSongIsWaitedForUntilTheEngineRuns) {
  StartMidiTimer();
  Run(20'000);
  ASSERT_TRUE(MidiTimerRunning());
  // Only the flag is set here. The test does not move the clock after this, so any time that
  // passes is spent inside the wait.
  SongHeaderRef(song).SetPlaying(1);
  const int64_t before = host::ClockMicros();
  EXPECT_TRUE(WaitForPlaybackStart());
  EXPECT_TRUE(ClockRunning());
  // A wait tick counts as 5 ms, turned into microseconds here.
  EXPECT_LE(host::ClockMicros() - before, kPlaybackStartWaitTicks * 5 * 1000);
}

TEST_F(PlaybackStartTest, MarkingTheSongChangedSetsItsBitAndKeepsTheOthers) {
  SongHeaderRef h(song);
  h.SetEngineFlags(0x01);
  MarkSongChanged();
  EXPECT_EQ(h.EngineFlags(), 0x01 | kSongChangedFlag);
  h.SetEngineFlags(0);
  MarkSongChangedFor(0);  // no song: nothing
  EXPECT_EQ(h.EngineFlags(), 0);
  // A stop marks it too.
  h.SetPlaying(1);
  // The flags are 0 at this point, so the bit can only come from the stop.
  StopSequencer(false);
  EXPECT_NE(h.EngineFlags() & kSongChangedFlag, 0);
  EXPECT_EQ(h.Playing(), 0);
}

}  // namespace
}  // namespace orvandel::testing
