// The sound card as the engine meets it: the engine start opens the card's
// manager and finds its port among the opened outputs, a program change
// with a bank played to that port selects the bank the card's way, and the
// engine's shutdown closes the manager.
#include <gtest/gtest.h>

#include "engine/engine_start.h"
#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/record_area.h"
#include "engine/sequencer_input.h"
#include "engine/sound_card_names.h"
#include "host/mm/virtual_midi.h"
#include "host/soundcard/libraries.h"
#include "host/soundcard/soundfont_manager.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

class SoundCardPlaybackTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    StopMidiTimer();
    CloseMidiPorts();
    ResetSoundCardNamesForTesting();
    host::ConfigureVirtualMidi({{}, {"Out A", "AWE MIDI Synth"}});
    host::InstallSoundCard({{{"AWE MIDI Synth"}}, {{3, "Strings", {{17, "Warm Strings"}}}}, true});
    ResetInputRing();
    ResetInputParsers();
    ASSERT_EQ(InitSequencerEngine(), 0);
    SetPlayingSong(song);
    SetActiveSong(song);
  }
  void TearDown() override {
    SongHeaderRef(song).SetPlaying(0);
    ShutdownSequencerEngine();
    ResetSoundCardNamesForTesting();
    host::RemoveSoundCard();
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    ResetRecordArea();
    PlaybackFixture::TearDown();
  }
};

TEST_F(SoundCardPlaybackTest, TheEngineStartFindsTheCardsPort) {
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfOpen), 1);
  EXPECT_EQ(SoundCardPort(), 2);
  EXPECT_TRUE(IsSoundCardPort(2));
  EXPECT_FALSE(IsSoundCardPort(1));
  ShutdownSequencerEngine();
  EXPECT_EQ(host::SoundCardMessageCount(host::kSfClose), 1);
  EXPECT_EQ(host::LoadedLibraryCount(), 0);
}

TEST_F(SoundCardPlaybackTest, AProgramWithABankOnTheCardsPortSelectsTheBankByController0) {
  // Bank 3 (stored as 4) with program 17; the song's method 0 sends
  // controller 0 = 0 and controller 32 = bank, the card's port controller 0
  // = bank alone.
  SongHeaderRef(song).SetBankSelectMethod(0);
  Instrument(64, 2, 2);
  Instrument(68, 2, 1);
  Place({testing::Cell{kBar1 | 0xC0, static_cast<uint16_t>(4 << 8 | 17)}}, kBar, 1, kBar1, 64);
  Place({testing::Cell{kBar1 | 0xC0, static_cast<uint16_t>(4 << 8 | 17)}}, kBar, 2, kBar1, 68);
  Play();
  Run(200'000);
  Finish();
  auto bytes = [](const std::vector<testing::PortMessage>& log) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& m : log) {
      if (!m.bytes.empty() && m.bytes[0] < 0xF0) out.push_back(m.bytes);
    }
    return out;
  };
  EXPECT_EQ(bytes(Log(2)), (std::vector<std::vector<uint8_t>>{{0xB2, 0, 3}, {0xC2, 17}}));
  EXPECT_EQ(bytes(Log(1)), (std::vector<std::vector<uint8_t>>{{0xB2, 0, 0}, {0xB2, 32, 3}, {0xC2, 17}}));
}

}  // namespace
}  // namespace orvandel
