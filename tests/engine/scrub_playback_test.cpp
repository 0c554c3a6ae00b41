// Scrub playback with the engine running in virtual time: winding while
// paused plays the song at the scrub rate up to each step's position, so
// the notes on the way sound and the song stops where the user wound to;
// a step back locates at once; ending the scrub gives the song its paused
// state, sync mode and tempo back.
#include "engine/scrub_playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/locate.h"
#include "engine/midi_timer.h"
#include "engine/transport_operations.h"
#include "platform/input_state.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel::testing {
namespace {

class ScrubPlaybackTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetTransportForTesting();
    ResetLocateStateForTesting();
    ResetScrubPlaybackForTesting();
    Input() = InputState{};
    Instrument(64, 0, 1);
    // Keys 60.. on every quarter note of two bars.
    std::vector<Cell> cells;
    for (int k = 0; k < 8; ++k) {
      cells.push_back(Note(kBar1 + k * kQuarter, 60 + k, 100));
      cells.push_back(Length(kQuarter / 4));
    }
    Place(cells, 2 * kBar, 1, kBar1, 64);
    SongHeaderRef h(song);
    h.SetSyncMode(0);
    // Paused at bar 1 with its play nodes there, as after playing.
    EngineLocate(song, kBar1);
    h.SetPaused(1);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    StartMidiTimer();
    Run(20'000);
    ASSERT_TRUE(MidiTimerRunning());
  }
  void TearDown() override {
    ResetScrubPlaybackForTesting();
    PlaybackFixture::TearDown();
  }
  // The keys port 1 started since the last call.
  std::vector<int> KeysOn() {
    std::vector<int> keys;
    for (const PortMessage& m : Log(1)) {
      if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) keys.push_back(m.bytes[1]);
    }
    host::ClearVirtualMidiCapture(0);
    return keys;
  }
  static bool Holds(const std::vector<int>& keys, int key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  SongHeaderRef H() { return SongHeaderRef(song); }
};

TEST_F(ScrubPlaybackTest, ForwardStepsPlayUpToEachStepAndNoFurther) {
  ForwardCommand();
  EXPECT_TRUE(ScrubPlaybackActive());
  EXPECT_TRUE(ClockScrubbing());
  EXPECT_EQ(H().Playing(), 1);
  EXPECT_EQ(PositionLimit(), kBar1 + kQuarter) << "the song plays up to one beat on";
  Run(200'000);  // at the scrub rate a beat takes well under 10 ms
  EXPECT_EQ(H().Position(), kBar1 + kQuarter) << "held at the step's position";
  std::vector<int> keys = KeysOn();
  EXPECT_TRUE(Holds(keys, 60)) << "the note on the way sounded";
  EXPECT_FALSE(Holds(keys, 62)) << "nothing beyond the step";
  std::vector<int> all = keys;

  ForwardCommand();
  EXPECT_EQ(PositionLimit(), kBar1 + 2 * kQuarter) << "the next step goes on from where the last one asked";
  Run(200'000);
  EXPECT_EQ(H().Position(), kBar1 + 2 * kQuarter);
  keys = KeysOn();
  all.insert(all.end(), keys.begin(), keys.end());
  EXPECT_TRUE(Holds(all, 61)) << "the note of the first step's end sounded by now";
  EXPECT_FALSE(Holds(keys, 63)) << "nothing beyond the second step";
  EXPECT_FALSE(Holds(keys, 60)) << "nothing of the first step again";
}

TEST_F(ScrubPlaybackTest, AStepBackLocatesAtOnceAndTheEndRestoresThePause) {
  const uint8_t flags = H().TransportFlags();
  H().SetSyncMode(0);
  H().SetChase(128);
  ForwardCommand();
  ForwardCommand();
  Run(200'000);
  ASSERT_EQ(H().Position(), kBar1 + 2 * kQuarter);
  EXPECT_EQ(H().TransportFlags(), flags | 0x02) << "the sync lock holds while scrubbing";

  RewindCommand();
  EXPECT_EQ(H().Position(), kBar1 + kQuarter) << "a step back is located at once";
  EXPECT_TRUE(DeferredLocatePending());
  EXPECT_EQ(PositionLimit(), kBar1 + 2 * kQuarter) << "and plays up to where the song stood";

  EndFastWind();
  EXPECT_FALSE(FastWindActive());
  EXPECT_FALSE(ScrubPlaybackActive());
  EXPECT_FALSE(ClockScrubbing());
  EXPECT_EQ(PositionLimit(), kDefaultPositionLimit);
  EXPECT_EQ(H().Playing(), 0) << "the song was paused, not playing";
  EXPECT_EQ(H().Paused(), 1);
  EXPECT_EQ(H().TransportFlags(), flags);
  EXPECT_EQ(H().Chase(), 128);
  Run(200'000);
  const int32_t stood = H().Position();
  Run(200'000);
  EXPECT_EQ(H().Position(), stood) << "the song stays where the scrub left it";
}

TEST_F(ScrubPlaybackTest, AnOrdinaryLocateEndsTheScrub) {
  ForwardCommand();
  ASSERT_TRUE(ScrubPlaybackActive());
  LocateSongPositionAndRemember(kBar1 + kBar, 0);
  EXPECT_FALSE(FastWindActive());
  EXPECT_FALSE(ScrubPlaybackActive());
  EXPECT_EQ(PositionLimit(), kDefaultPositionLimit);
  EXPECT_EQ(H().Position(), kBar1 + kBar);
  EXPECT_EQ(H().Paused(), 1);
}

}  // namespace
}  // namespace orvandel::testing
