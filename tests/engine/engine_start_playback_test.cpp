// The engine as the program starts it: the engine start opens the virtual
// ports and starts the tick and the timer chain, the transport's Play
// makes a song on a track sound on its output port in time, and input
// arriving at an input port while the song is stopped comes out thru the
// record instrument's port.
#include <gtest/gtest.h>

#include "engine/engine_start.h"
#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/play_nodes.h"
#include "engine/record_area.h"
#include "engine/sequencer_input.h"
#include "engine/transport_operations.h"
#include "host/mm/virtual_midi.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::DueMicros;
using testing::Length;
using testing::Note;
using testing::PortMessage;

class EngineStartPlaybackTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    // The engine start opens the ports and starts the tick itself.
    StopMidiTimer();
    CloseMidiPorts();
    host::ConfigureVirtualMidi({{"Keys"}, {"Out A", "Out B"}});
    // As the program's start-up does: the input ring first, then the
    // engine.
    ResetInputRing();
    ResetInputParsers();
    ASSERT_EQ(InitSequencerEngine(), 0);
    ASSERT_TRUE(MidiPortsOpen());
    ASSERT_EQ(MidiInputRecordCount(), 1);
    ASSERT_EQ(MidiOutputRecordCount(), 2);
    ASSERT_TRUE(MidiTimerRunning()) << "opening the ports starts the timer chain";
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
    PlaybackFixture::TearDown();
  }
  // Port p's channel messages (no real-time or song position).
  std::vector<PortMessage> ChannelLog(int port) {
    std::vector<PortMessage> out;
    for (const PortMessage& s : Log(port)) {
      if (!s.bytes.empty() && s.bytes[0] < 0xF0) out.push_back(s);
    }
    return out;
  }
};

TEST_F(EngineStartPlaybackTest, PlayOnTheTransportSoundsTheSongInTime) {
  Instrument(64, 3, 1);
  Place({Note(kBar1, 60, 100), Length(kQuarter), Note(kBar1 + 2 * kQuarter, 62, 90), Length(kQuarter / 2),
         Note(kBar1 + kBar, 64, 80), Length(kQuarter)},
        2 * kBar, 1, kBar1, 64);
  Run(50'000);  // the stopped engine ticks: nothing sounds
  for (int p = 0; p < 2; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  EngineLocate(song, kBar1);
  SetTransportClickCount(1);
  PlayButton();
  ASSERT_EQ(SongHeaderRef(song).Playing(), 1);
  start = host::ClockMicros();
  Run(4'500'000);
  std::vector<PortMessage> log = ChannelLog(1);
  ASSERT_EQ(log.size(), 6u);
  // Times from the first note, which comes within the stopped tick's
  // period of the Play.
  int64_t first = log[0].micros;
  EXPECT_GE(first, 0);
  EXPECT_LE(first, 8'000);
  std::vector<PortMessage> fromFirst;
  for (const PortMessage& m : log) fromFirst.push_back({m.micros - first, m.bytes});
  const std::vector<PortMessage> expected = {
      {0, {0x93, 60, 100}},
      {DueMicros(960), {0x93, 60, 0}},
      {DueMicros(1920), {0x93, 62, 90}},
      {DueMicros(2400), {0x93, 62, 0}},
      {DueMicros(3840), {0x93, 64, 80}},
      {DueMicros(4800), {0x93, 64, 0}},
  };
  EXPECT_EQ(fromFirst, expected);
  EXPECT_TRUE(ChannelLog(2).empty()) << "the instrument is on port 1";
}

TEST_F(EngineStartPlaybackTest, InputWhileStoppedComesOutThruTheRecordInstrument) {
  Ptr32 instrument = Instrument(68, 5, 2);
  SongHeaderRef(song).SetRecordInputObject(instrument);
  SetRecordObjectNumber(68);
  SongHeaderRef(song).SetField302(0);  // no filter: thru on
  RecordWindowRef(song).Set(0x7F000000, 0x7F000000);
  Run(20'000);
  for (int p = 0; p < 2; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  start = host::ClockMicros();
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, start, {0x90, 0x3C, 0x64}));
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, start + 100'000, {0x80, 0x3C, 0x00}));
  Run(200'000);
  ASSERT_EQ(SongHeaderRef(song).Playing(), 0);
  std::vector<PortMessage> log = ChannelLog(2);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].bytes, (std::vector<uint8_t>{0x95, 0x3C, 0x64})) << "on the instrument's channel";
  EXPECT_EQ(log[1].bytes, (std::vector<uint8_t>{0x85, 0x3C, 0x00}));
  // Each within the stopped tick's period of its arrival.
  EXPECT_LE(log[0].micros, 8'000);
  EXPECT_GE(log[1].micros, 100'000);
  EXPECT_LE(log[1].micros, 108'000);
  EXPECT_TRUE(ChannelLog(1).empty());
}

}  // namespace
}  // namespace orvandel
