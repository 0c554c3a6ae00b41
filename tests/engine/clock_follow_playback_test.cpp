// A song that follows a MIDI clock master through the started engine: a
// song position pointer and Continue arrive at the input port, the clocks
// that follow play the song in step, Stop ends it (the engine's reset
// follows), and nothing of the master's transport goes back out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clock_follow.h"
#include "engine/engine_start.h"
#include "engine/external_sync.h"
#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/record_area.h"
#include "engine/sequencer_input.h"
#include "host/mm/virtual_midi.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::Length;
using testing::Note;
using testing::PortMessage;

class ClockFollowPlaybackTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    StopMidiTimer();
    CloseMidiPorts();
    host::ConfigureVirtualMidi({{"Master"}, {"Out A", "Out B"}});
    ResetInputRing();
    ResetInputParsers();
    ResetExternalSync();
    ASSERT_EQ(InitSequencerEngine(), 0);
    ASSERT_TRUE(MidiPortsOpen());
    SetPlayingSong(song);
    SetActiveSong(song);
  }
  void TearDown() override {
    SongHeaderRef(song).SetPlaying(0);
    ShutdownSequencerEngine();
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    ResetRecordArea();
    ResetExternalSync();
    PlaybackFixture::TearDown();
  }
  // Microseconds of clock k at 120 BPM after the first.
  static int64_t Clock(int k) { return (int64_t{k} * 2'500'000 + 60) / 120; }
};

TEST_F(ClockFollowPlaybackTest, ASongPositionThenContinuePlaysInStepWithTheClocksAndSendsNothing) {
  constexpr int32_t kBar3 = kBar1 + 2 * kBar;  // 32 sixteenths after bar 1
  Instrument(64, 3, 1);
  Place({Note(kBar1, 48, 100), Length(kQuarter), Note(kBar3, 60, 100), Length(kQuarter / 2),
         Note(kBar3 + kQuarter, 62, 90), Length(kQuarter / 2), Note(kBar3 + 2 * kQuarter, 64, 80), Length(kQuarter)},
        4 * kBar, 1, kBar1, 64);
  SongHeaderRef h(song);
  h.SetTransportFlags(0);  // the song would send clock and transport messages
  h.SetSyncMode(0);
  Run(50'000);
  for (int p = 0; p < 2; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  start = host::ClockMicros();
  int64_t first = start + 20'000;  // the master's first clock
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, start + 5'000, {0xF2, 32, 0}));
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, start + 10'000, {0xFB}));
  for (int k = 0; k <= 54; ++k) ASSERT_TRUE(host::InjectVirtualMidiInput(0, first + Clock(k), {0xF8}));
  int64_t stop = first + Clock(54) + 5'000;
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, stop, {0xFC}));
  Run(first + Clock(30) - host::ClockMicros());
  EXPECT_EQ(h.SyncMode(), kSyncMidiClock);
  EXPECT_EQ(h.Playing(), 1);
  EXPECT_EQ(h.Tempo(), 1'200'000) << "the clocks' tempo";
  Run(stop + 500'000 - host::ClockMicros());
  EXPECT_EQ(h.Playing(), 0) << "Stop from the master";

  // Each event at the first tick after the clock that reaches it.
  struct Due {
    int64_t from;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Due> due = {
      {first + Clock(0), {0x93, 60, 100}},  {first + Clock(12), {0x93, 60, 0}}, {first + Clock(24), {0x93, 62, 90}},
      {first + Clock(36), {0x93, 62, 0}},   {first + Clock(48), {0x93, 64, 80}}, {stop, {0x93, 64, 0}},
  };
  std::vector<PortMessage> channel;
  for (const PortMessage& m : Log(1)) {
    if (!m.bytes.empty() && (m.bytes[0] & 0xE0) == 0x80) channel.push_back(m);  // the notes
  }
  ASSERT_EQ(channel.size(), due.size()) << "the note before the pointer stays silent";
  for (size_t i = 0; i < due.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(channel[i].bytes, due[i].bytes);
    EXPECT_GE(channel[i].micros + start, due[i].from);
    EXPECT_LE(channel[i].micros + start, due[i].from + 8'000);
  }
  for (int p = 1; p <= 2; ++p) {
    for (const PortMessage& m : Log(p, true)) {
      EXPECT_TRUE(m.bytes.empty() || m.bytes[0] < 0xF0) << "port " << p << " sent " << m;
    }
  }
}

}  // namespace
}  // namespace orvandel
