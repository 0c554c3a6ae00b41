// A song that follows external sync in virtual time: MIDI bytes fed to the
// input parser at chosen microseconds, quarter-frame cycles of a time, and
// the followers back to their start around each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/clock_follow.h"
#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/external_sync.h"
#include "engine/mtc_assembly.h"
#include "engine/mtc_follow.h"
#include "engine/play_nodes.h"
#include "engine/transport_operations.h"
#include "host/kernel/clock.h"
#include "platform/input_state.h"
#include "song/song_header.h"
#include "tests/engine/input_test_support.h"

namespace orvandel::testing {

inline constexpr int32_t kSyncBar1 = 0x960000;
inline constexpr int32_t kTempo120 = 1'200'000;
inline constexpr int32_t kSyncSongEnd = 0x7EF10000;  // far behind every time the tests use

class SyncFixture : public InputFixture {
 protected:
  void SetUp() override {
    host::UseVirtualClock(start_);
    InputFixture::SetUp();
    ResetEngineClock();
    ResetExternalSync();
    SongHeaderRef h(song);
    h.SetSmpteFormat(1);
    h.SetSyncMode(0);
    h.SetTransportFlags(0);
    h.SetTempo(kTempo120);
    h.SetPlaying(0);
    h.SetPosition(kSyncBar1);
    h.SetEnd(kSyncSongEnd);
    SetActiveSong(song);
    SetClockRunning(false);
    SetLocateTarget(kSyncBar1);
  }
  void TearDown() override {
    SetClockRunning(false);
    ResetExternalSync();
    ResetEngineClock();
    InputFixture::TearDown();
    host::UseRealClock();
  }

  SongHeaderRef header() const { return SongHeaderRef(song); }
  static int64_t Now() { return host::ClockMicros(); }
  // Bytes arriving at `micros` (absolute, never before now).
  static void FeedAt(int64_t micros, std::initializer_list<int> bytes) {
    if (micros > Now()) host::AdvanceVirtualClock(micros - Now());
    Feed(0, bytes);
  }
  // The microsecond offset of clock k of a run at `bpm` (24 a quarter).
  static int64_t ClockOffset(int k, int bpm) { return (int64_t{k} * 2'500'000 + bpm / 2) / bpm; }

  // The eight quarter-frame data bytes of a time (rate bits 0..3).
  static std::array<uint8_t, 8> Pieces(int hours, int minutes, int seconds, int frames, int rate) {
    return {static_cast<uint8_t>(0x00 | (frames & 0x0F)),  static_cast<uint8_t>(0x10 | (frames >> 4)),
            static_cast<uint8_t>(0x20 | (seconds & 0x0F)), static_cast<uint8_t>(0x30 | (seconds >> 4)),
            static_cast<uint8_t>(0x40 | (minutes & 0x0F)), static_cast<uint8_t>(0x50 | (minutes >> 4)),
            static_cast<uint8_t>(0x60 | (hours & 0x0F)),   static_cast<uint8_t>(0x70 | rate << 1 | (hours >> 4))};
  }
  // Feeds pieces as 0xF1 messages, `spacing` microseconds apart (the first
  // after one spacing).
  static void FeedPieces(const std::vector<uint8_t>& pieces, int64_t spacing) {
    for (uint8_t p : pieces) {
      host::AdvanceVirtualClock(spacing);
      Feed(0, {0xF1, p});
    }
  }
  static void FeedCycle(int hours, int minutes, int seconds, int frames, int rate, int64_t spacing) {
    std::array<uint8_t, 8> p = Pieces(hours, minutes, seconds, frames, rate);
    FeedPieces(std::vector<uint8_t>(p.begin(), p.end()), spacing);
  }

  static inline int64_t start_ = 5'000'000;
};

// The sync mode's own tests: the transport and the input state at rest, and
// the mode, remembered mode, flags and play state set in one call.
class ExternalSyncFixture : public SyncFixture {
 protected:
  void SetUp() override {
    SyncFixture::SetUp();
    ResetTransportForTesting();
    Input().modifiers = 0;
    Input().clickCount = 1;
  }
  void TearDown() override {
    Input().modifiers = 0;
    Input().clickCount = 0;
    ResetEngineCommands();
    SyncFixture::TearDown();
  }
  void Set(uint8_t mode, uint8_t remembered, uint8_t flags, uint8_t playing) {
    header().SetSyncMode(mode);
    header().SetExternalSyncMode(remembered);
    header().SetTransportFlags(flags);
    header().SetPlaying(playing);
  }
};

}  // namespace orvandel::testing
