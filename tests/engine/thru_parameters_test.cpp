// MIDI thru on virtual ports in virtual time: a note played in at the
// input port goes out through the record track's instrument with the thru
// parameters the recording side keeps (velocity offset, transposition;
// none for an object that takes no transposition), as soon as they are
// selected, also when they were chosen inside the song edit lock.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_start.h"
#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/midi_ports.h"
#include "engine/recording.h"
#include "engine/recording_services.h"
#include "engine/sequencer_input.h"
#include "engine/transport_operations.h"
#include "host/mm/virtual_midi.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/song_files.h"
#include "song/track_objects.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kTrackOneObject = 64;

class ThruParametersTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    savedSettings_ = RecordSettings();
    StopMidiTimer();
    CloseMidiPorts();
    host::ConfigureVirtualMidi({{"Keys"}, {"Out A", "Out B"}});
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    ResetRecordingForTesting();
    ResetTransportForTesting();
    savedInstrument_ = CurrentInstrumentNumber();
    ASSERT_EQ(InitSequencerEngine(), 0);
    SetPlayingSong(song);
    SetActiveSong(song);
    instrument_ = Instrument(kTrackOneObject, 0, 1);
    SetTrackInstrument(root, 1, kTrackOneObject);
    SongHeaderRef h(song);
    h.SetRecordFolder(static_cast<int16_t>(root));
    h.SetRecordTrack(1);
    SelectThruFromRecordTrack();
    Run(10'000);
  }
  void TearDown() override {
    ShutdownSequencerEngine();
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    ResetRecordingForTesting();
    SetCurrentInstrumentNumber(savedInstrument_);
    RecordSettings() = savedSettings_;
    PlaybackFixture::TearDown();
  }
  // The thru LaunchParameters in the record settings (where the parameter
  // box writes them).
  void ThruSettings(int8_t velocity, int8_t transpose) {
    RecordSettings()[18] = static_cast<uint8_t>(velocity);
    RecordSettings()[19] = static_cast<uint8_t>(transpose);
    RecordSettings()[20] = 6;
    RecordSettings()[21] = 0x86;
  }
  // A note played in and released; the channel messages port 1 sent.
  std::vector<Bytes> PlayIn(uint8_t key, uint8_t velocity) {
    host::ClearVirtualMidiCapture(0);  // port 1 of Log
    EXPECT_TRUE(host::InjectVirtualMidiInput(0, host::ClockMicros() + 5'000, {0x90, key, velocity}));
    EXPECT_TRUE(host::InjectVirtualMidiInput(0, host::ClockMicros() + 30'000, {0x80, key, 0}));
    Run(60'000);
    std::vector<Bytes> out;
    for (const testing::PortMessage& m : Log(1))
      if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) != 0xF0) out.push_back(m.bytes);
    return out;
  }

  std::array<uint8_t, kRecordSettingsBytes> savedSettings_{};
  int savedInstrument_ = -1;
  Ptr32 instrument_ = 0;
};

TEST_F(ThruParametersTest, ThruNotesTakeTheSelectedParameters) {
  struct Case {
    const char* name;
    int8_t velocity, transpose;
    uint8_t noTranspose;  // the object's +58
    Bytes on, off;
  };
  const Case cases[] = {
      {"neutral", 0, 0, 0, {0x90, 60, 100}, {0x80, 60, 0}},
      {"a fifth up", 0, 7, 0, {0x90, 67, 100}, {0x80, 67, 0}},
      {"an octave down, louder", 10, -12, 0, {0x90, 48, 110}, {0x80, 48, 0}},
      {"an object that takes no transposition", 10, 7, 1, {0x90, 60, 110}, {0x80, 60, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvObjectRef(instrument_).SetNoTranspose(c.noTranspose);
    ThruSettings(c.velocity, c.transpose);
    SelectThruFromRecordTrack();
    ASSERT_EQ(ThruParameters()[1], c.noTranspose ? 0 : static_cast<uint8_t>(c.transpose));
    const std::vector<Bytes> sent = PlayIn(60, 100);
    ASSERT_EQ(sent.size(), 2u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0], c.on);
    // The release ends the note that sounds, whatever key it went out on.
    EXPECT_EQ(sent[1][1], c.off[1]);
    EXPECT_TRUE(sent[1][0] == 0x80 || (sent[1][0] == 0x90 && sent[1][2] == 0));
  }
}

TEST_F(ThruParametersTest, ParametersChosenInsideTheEditLockApplyAfterIt) {
  ThruSettings(0, 5);
  dirty();
  SelectThruFromRecordTrack();
  EXPECT_EQ(ThruParameters()[1], 5);
  EndSongEditQuiet();
  const std::vector<Bytes> sent = PlayIn(64, 90);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], (Bytes{0x90, 69, 90}));
}

}  // namespace
}  // namespace orvandel
