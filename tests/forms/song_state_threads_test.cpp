// The song state the colour schemes show (recording, the amber byte, the
// sync mode) is read on the user-interface thread while the MIDI input and
// timer threads switch the sync mode as external sync comes and goes: the
// read goes through the header's shared accessors, so the two never race
// and the schemes always see a whole mode the engine set.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/external_sync.h"
#include "forms/song_state_fields.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

class SongStateThreadsTest : public testing::SongFixture {};

TEST_F(SongStateThreadsTest, TheSyncModeIsReadWhileTheInputThreadSwitchesIt) {
  SongHeaderRef header(song);
  header.SetSyncMode(kSyncInternal);
  header.SetTransportFlags(0);  // no sync lock: incoming sync switches the mode
  constexpr int kRounds = 20000;
  std::atomic<bool> started{false};
  // The MIDI input thread: time code arrives and ends, over and over.
  std::thread input([&] {
    started.store(true, std::memory_order_release);
    for (int i = 0; i < kRounds; ++i) {
      TakeSyncMode(song, kSyncTimeCode);
      TakeSyncMode(song, kSyncInternal);
    }
    TakeSyncMode(song, kSyncTimeCode);
  });
  while (!started.load(std::memory_order_acquire)) std::this_thread::yield();
  int seenOther = 0;
  for (int i = 0; i < kRounds; ++i) {
    uint8_t mode = CurrentSongStateBytes().syncMode;
    if (mode != kSyncInternal && mode != kSyncTimeCode) ++seenOther;
  }
  input.join();
  EXPECT_EQ(seenOther, 0) << "only the modes the input thread set are seen";
  EXPECT_EQ(CurrentSongStateBytes().syncMode, kSyncTimeCode);
  EXPECT_EQ(header.SyncMode(), kSyncTimeCode);
}

}  // namespace
}  // namespace orvandel
