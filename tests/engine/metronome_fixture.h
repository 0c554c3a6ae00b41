// The metronome tests' fixture: the song's MIDI click object on a port and
// the clock and click messages the engine sent, in virtual time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/metronome.h"
#include "engine/transport_operations.h"
#include "song/song_block.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel::metronome_testing {

using testing::DueMicros;
using testing::PortMessage;
using Bytes = std::vector<uint8_t>;

constexpr int kClickPort = 2;
constexpr int32_t kTicksPerPosition = 256;

class MetronomeTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    SetNextClockPosition(kClockBar1);
    SongHeaderRef(song).SetClickSwitches(0);
  }

  // The song's MIDI click object (number 12) on a port.
  Ptr32 MakeClick(int port) {
    Ptr32 slot = AllocEnvironmentObject(9, -1, -1, 0);
    EXPECT_NE(slot, 0u);
    Ptr32 object = host::Load32(slot);
    EXPECT_EQ(object, GetSongItem(song, kEnvObjectList, 12));
    InstrumentPartRef(object).SetPort(static_cast<uint8_t>(port));
    SyncPlayTables();
    return object;
  }

  // The messages of a port whose first byte is in [low, high].
  std::vector<PortMessage> Only(int port, uint8_t low, uint8_t high) {
    std::vector<PortMessage> out;
    for (const PortMessage& m : Log(port)) {
      if (!m.bytes.empty() && m.bytes[0] >= low && m.bytes[0] <= high) out.push_back(m);
    }
    return out;
  }
  // Note-ons with a velocity: the clicks.
  std::vector<PortMessage> Clicks(int port) {
    std::vector<PortMessage> out;
    for (const PortMessage& m : Only(port, 0x90, 0x9F)) {
      if (m.bytes.size() == 3 && m.bytes[2] > 0) out.push_back(m);
    }
    return out;
  }
};

}  // namespace orvandel::metronome_testing
