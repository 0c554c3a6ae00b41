// The song model reaches the engine through the hooks the engine registers:
// with the registration a song edit reaches the engine's routine; with
// nothing registered the song model answers as it would without an engine.
#include "song/engine_hooks.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/engine_hook_registration.h"
#include "engine/recording.h"
#include "song/position_take_over.h"
#include "song/root_instruments.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

class EngineHooksTest : public testing::SongFixture {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetEngineHooksForTesting();
    RegisterEngineHooks();
    testing::SongFixture::TearDown();
  }
};

TEST_F(EngineHooksTest, TheRecordTrackReachesTheThruSelectionThroughTheRegisteredHook) {
  int before = SelectThruCallCount();
  SetRecordTrack(1);
  EXPECT_EQ(SelectThruCallCount() - before, 1) << "the engine's thru follows the record track";

  ResetEngineHooksForTesting();
  before = SelectThruCallCount();
  SetRecordTrack(3);
  EXPECT_EQ(SelectThruCallCount(), before) << "nothing registered: no engine to tell";
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 3) << "the song's own part is done all the same";
}

TEST_F(EngineHooksTest, ATopSongAsksTheEngineForItsPositionOnlyWhenTheEngineIsRegistered) {
  struct Case {
    bool registered;
    bool asked;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SetActiveSong(0);
    SetPlayingSong(0);
    SongHeaderRef(song).ActiveStateAtomic().store(0);
    ResetEngineHooksForTesting();
    if (c.registered) RegisterEngineHooks();
    EXPECT_EQ(EngineHooksTable().topSong(song), song) << c.registered;
    EXPECT_EQ(ActiveSong(), song) << c.registered;
    EXPECT_EQ(PlayingSong(), song) << c.registered;
    EXPECT_EQ(PositionTakeOverRequested(song), c.asked) << c.registered;
    EXPECT_EQ(EngineHooksTable().topSong(0), 0u) << c.registered;
    EXPECT_EQ(ActiveSong(), 0u) << c.registered;
  }
}

TEST_F(EngineHooksTest, WithoutAnEngineTheRootInstrumentsAreNotSent) {
  ResetEngineHooksForTesting();
  EXPECT_FALSE(EngineHooksTable().midiTimerRunning());
  EXPECT_EQ(ResendRootInstruments(kResendQuery), 1) << "a song is open";
  EXPECT_EQ(ResendRootInstruments(), 0) << "no timer: nothing would carry the settings out";
}

}  // namespace
}  // namespace orvandel
