// External sync across threads: clock and time code arriving on an input
// thread while a timer thread ticks and the user-interface thread locks
// the song, resets the followers and assembles the time code.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/clock_follow.h"
#include "engine/engine_clock.h"
#include "engine/engine_tick.h"
#include "engine/external_sync.h"
#include "engine/mtc_assembly.h"
#include "engine/mtc_follow.h"
#include "host/kernel/clock.h"
#include "song/edit_lock.h"
#include "song/song_header.h"
#include "tests/engine/input_test_support.h"

namespace orvandel {
namespace {

// Runs the engine with real threads: one feeds MIDI bytes, one ticks the engine clock and one
// plays the user interface. The input thread sets the length of a test. It is joined first, then
// the shared done flag ends the other two, so they overlap with all of the input. Results are
// checked only after every thread has been joined, when nothing can change them any more. The
// fixture starts each test in internal sync without the lock, so that incoming messages can take
// over the mode.
class ExternalSyncThreadsTest : public testing::InputFixture {
 protected:
  void SetUp() override {
    host::UseRealClock();
    InputFixture::SetUp();
    ResetEngineClock();
    ResetExternalSync();
    SongHeaderRef h(song);
    h.SetSmpteFormat(1);
    h.SetSyncMode(0);
    h.SetTransportFlags(0);
    h.SetTempo(1'200'000);
    h.SetEnd(0x7EF10000);
    SetActiveSong(song);
  }
  void TearDown() override {
    SongHeaderRef(song).SetPlaying(0);
    ResetExternalSync();
    ResetEngineClock();
    ResetEngineCommands();
    InputFixture::TearDown();
  }
  // Ticks on a thread of its own until `done`.
  std::thread Ticker(const std::atomic<bool>& done) {
    // The thread keeps a reference to the flag, so the flag must outlive it and each test has to
    // join the thread before returning.
    return std::thread([&done] {
      while (!done.load(std::memory_order_acquire)) {
        ClockTimerTick();
        ClearNextTickDelayGuard();
        std::this_thread::yield();
      }
    });
  }
};

TEST_F(ExternalSyncThreadsTest, ClockInputTheTickAndTheEditLockMeet) {
  std::atomic<bool> done{false};
  std::thread tick = Ticker(done);
  std::thread input([] {
    for (int round = 0; round < 20; ++round) {
      Feed({0xFA});
      for (int k = 0; k < 48; ++k) {
        Feed({0xF8});
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      // Each round ends with Stop, a song position of that many sixteenths, Continue, one clock
      // and Stop again.
      Feed({0xFC, 0xF2, round, 0, 0xFB, 0xF8, 0xFC});
    }
  });
  std::thread ui([&done] {
    int n = 0;
    while (!done.load(std::memory_order_acquire)) {
      dirty();
      // The pause between dirty() and EndSongEditQuiet() keeps the song locked for a while, so
      // that clocks and ticks arrive during an edit.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      EndSongEditQuiet();
      if (++n % 7 == 0) ResetSyncFollow();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  input.join();
  done.store(true, std::memory_order_release);
  ui.join();
  tick.join();
  // Requests that were held back may still be waiting when the threads end; they are carried out
  // here, before the state is checked.
  CarryOutClockRequests(song);
  SongHeaderRef h(song);
  EXPECT_FALSE(ClockRequestPending());
  EXPECT_EQ(h.SyncMode(), kSyncMidiClock);
  EXPECT_EQ(h.Playing(), 0) << "the master's last message was Stop";
  // The last round is number 19, so its pointer lies 19 * 61440 = 1167360 units after the start at
  // 0x960000.
  EXPECT_EQ(LocateTarget(), 0x960000 + 19 * 61440 + kClockUnits) << "the last pointer and the one clock after it";
}

TEST_F(ExternalSyncThreadsTest, TimeCodeInputTheTickAndTheAssemblyMeet) {
  std::atomic<bool> done{false};
  std::thread tick = Ticker(done);
  std::thread input([] {
    for (int cycle = 0; cycle < 40; ++cycle) {
      // Eight quarter-frame messages span two frames, so each cycle starts two frames later. In
      // cycle 20 that is frame 40, or second 1 and frame 15, which gives the pieces 0x0F, 0x10,
      // 0x21 and 0x30. The last piece, 0x72, carries the rate of 25 frames.
      int frames = 2 * cycle;
      const int pieces[8] = {0x00 | (frames % 25 & 0x0F), 0x10 | (frames % 25 >> 4), 0x20 | (frames / 25 & 0x0F),
                             0x30 | (frames / 25 >> 4),   0x40,                    0x50,
                             0x60,                        0x72};
      for (int p : pieces) {
        Feed({0xF1, p});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  });
  std::thread ui([&done] {
    while (!done.load(std::memory_order_acquire)) {
      AssembleMtcTime();
      AdoptMtcFrameRate();
      TakeTimeCodeStopped();
      TakeMtcActivity();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  input.join();
  done.store(true, std::memory_order_release);
  ui.join();
  tick.join();
  EXPECT_EQ(MtcState(), kMtcLocked);
  // SetUp chose internal sync, so the time code alone must have switched the mode.
  EXPECT_EQ(SongHeaderRef(song).SyncMode(), kSyncTimeCode);
}

}  // namespace
}  // namespace orvandel
