#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "host/kernel/clock.h"
#include "platform/input_state.h"
#include "song/edit_lock.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song_fixture.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel::testing {
namespace {

namespace song_bytes = orvandel::testing::song_bytes;

class EditLockTest : public SongFixture {
 protected:
  void TearDown() override {
    while (EditLockDepth() > 0) EndSongEdit();
    host::UseRealClock();
    SongFixture::TearDown();
  }

  // Waits for another thread, at most 20 s of real time: a wait that never
  // ends is a failure, not a hang.
  static void SpinUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the other thread did not get there in 20 s";
        return;
      }
      std::this_thread::yield();
    }
  }
};

TEST_F(EditLockTest, NestingHoldsTheBusyByteUntilTheOutermostUnlock) {
  WriteBusyByte(song, kBusyValid);
  dirty();
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked);
  dirty();
  EXPECT_EQ(EditLockDepth(), 2);
  EndSongEdit();
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked);
  EXPECT_EQ(EditLockDepth(), 1);
  SongHeaderRef(song).SetEngineObjectList(0);
  SongHeaderRef(song).SetEngineSequenceList(0);
  EndSongEdit();
  EXPECT_EQ(EditLockDepth(), 0);
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
  // The engine copies are refreshed at the outermost unlock.
  EXPECT_EQ(SongHeaderRef(song).EngineObjectList(), U32(kEnvObjectList));
  EXPECT_EQ(SongHeaderRef(song).EngineSequenceList(), U32(kSequenceList));
  EXPECT_EQ(SongHeaderRef(song).RecordInputObject(), U32(2032)) << "object 0 receives the record input";
}

TEST_F(EditLockTest, QuietUnlockLeavesTheNodesValid) {
  WriteBusyByte(song, kBusyValid);
  dirty();
  dirty();
  EndSongEditQuiet();
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked);
  EndSongEditQuiet();
  EXPECT_EQ(ReadBusyByte(song), kBusyValid);
}

TEST_F(EditLockTest, AQuietUnlockKeepsARebuildTheEngineHasNotYetMade) {
  // An edit asked for a rebuild; before the tick came round to it, a quiet
  // edit (one that leaves the nodes as they were) locked the song again.
  WriteBusyByte(song, kBusyValid);
  dirty();
  EndSongEdit();
  ASSERT_EQ(ReadBusyByte(song), kBusyRebuild);
  dirty();
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked);
  EndSongEditQuiet();
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild) << "the earlier edit's rebuild is still owed";
  // Once the tick has rebuilt, a quiet edit leaves the nodes valid again.
  ASSERT_EQ(TryEnterSongForTick(song), TickEntry::kRebuild);
  MarkPlayNodesValid(song);
  LeaveSongAfterTick(song);
  dirty();
  EndSongEditQuiet();
  EXPECT_EQ(ReadBusyByte(song), kBusyValid);
}

TEST_F(EditLockTest, UnbalancedUnlockDoesNothing) {
  WriteBusyByte(song, kBusyValid);
  EndSongEdit();
  EndSongEditQuiet();
  EXPECT_EQ(EditLockDepth(), 0);
  EXPECT_EQ(ReadBusyByte(song), kBusyValid);
  dirty();
  EXPECT_EQ(EditLockDepth(), 1);
  EndSongEdit();
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
}

TEST_F(EditLockTest, TheLockReleasesTheSongItLockedWhenTheCurrentSongChanged) {
  SongPtr other = MakeSongBlock(kBlockSize);
  {
    CurrentSongScope scope(other);
    NewSong();
  }
  WriteBusyByte(other, kBusyValid);
  dirty();
  SetCurrentSong(other);
  EndSongEdit();
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild) << "the locked song is released";
  EXPECT_EQ(ReadBusyByte(other), kBusyValid) << "the other song was never locked";
}

TEST_F(EditLockTest, ASongMadeCurrentInsideTheLockIsLockedTooByTheNextDirty) {
  SongPtr other = MakeSongBlock(kBlockSize);
  {
    CurrentSongScope scope(other);
    NewSong();
  }
  WriteBusyByte(other, kBusyValid);
  dirty();
  SetCurrentSong(other);
  ASSERT_EQ(ins(RecvecOf(other), 8), 0) << "ins takes the lock for the song it changes";
  EXPECT_EQ(ReadBusyByte(other), kBusyLocked) << "still inside the outer lock";
  EndSongEdit();
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
  EXPECT_EQ(ReadBusyByte(other), kBusyRebuild);
}

TEST_F(EditLockTest, MarkSongBusyAndSyncPlayTables) {
  WriteBusyByte(song, kBusyValid);
  EXPECT_EQ(MarkSongBusy(song), song);
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked);
  EXPECT_EQ(MarkSongBusy(0), 0u);
  dirty();
  SyncPlayTables();
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked) << "not while a lock is held";
  EndSongEditQuiet();
  EXPECT_EQ(ReadBusyByte(song), kBusyValid);
  SyncPlayTablesFor(song);
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
}

TEST_F(EditLockTest, TickEntersOnlyWithATry) {
  WriteBusyByte(song, kBusyLocked);
  EXPECT_EQ(TryEnterSongForTick(song), TickEntry::kRefused);
  WriteBusyByte(song, kBusyRebuild);
  ASSERT_EQ(TryEnterSongForTick(song), TickEntry::kRebuild);
  MarkPlayNodesValid(song);
  EXPECT_EQ(ReadBusyByte(song), kBusyValid);
  LeaveSongAfterTick(song);
  MarkPlayNodesValid(song);  // outside: no effect
  WriteBusyByte(song, kBusyRebuild);
  MarkPlayNodesValid(song);
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
  EXPECT_EQ(TryEnterSongForTick(song), TickEntry::kRebuild);
  LeaveSongAfterTick(song);
  WriteBusyByte(song, kBusyValid);
  EXPECT_EQ(TryEnterSongForTick(song), TickEntry::kValid);
  LeaveSongAfterTick(song);
  EXPECT_EQ(TryEnterSongForTick(0), TickEntry::kRefused);
}

TEST_F(EditLockTest, EveryUnlockLevelMakesTheFieldUnderTheMouseStale) {
  dirty();
  dirty();
  FieldHitStale() = 0;
  EndSongEdit();
  EXPECT_EQ(FieldHitStale(), 1) << "an inner level";
  FieldHitStale() = 0;
  EndSongEdit();
  EXPECT_EQ(FieldHitStale(), 1) << "the outermost level";
  FieldHitStale() = 0;
  dirty();
  EndSongEditQuiet();
  EXPECT_EQ(FieldHitStale(), 0) << "a quiet unlock leaves it";
}

TEST_F(EditLockTest, MidiInputEntersOnlyWithATry) {
  struct Case {
    uint8_t busy;
    bool enters;
  };
  for (Case c : {Case{kBusyLocked, false}, Case{kBusyRebuild, true}, Case{kBusyValid, true}}) {
    WriteBusyByte(song, c.busy);
    EXPECT_EQ(TryEnterSongForInput(song), c.enters) << int{c.busy};
    if (c.enters) LeaveSongAfterInput(song);
    EXPECT_EQ(ReadBusyByte(song), c.busy) << "entering leaves the byte as it is";
  }
  EXPECT_FALSE(TryEnterSongForInput(0));
  // The input's slot is its own: the tick entering and leaving does not
  // let a lock past an input that is still inside.
  WriteBusyByte(song, kBusyValid);
  ASSERT_TRUE(TryEnterSongForInput(song));
  ASSERT_EQ(TryEnterSongForTick(song), TickEntry::kValid);
  LeaveSongAfterTick(song);
  host::UseVirtualClock();
  int waitsBefore = EditLockWaitsBegun();
  std::atomic<bool> locked{false};
  std::thread ui([&] {
    dirty();
    locked = true;
  });
  SpinUntil([&] { return EditLockWaitsBegun() > waitsBefore; });
  EXPECT_FALSE(locked.load());
  LeaveSongAfterInput(song);
  ui.join();
  EXPECT_TRUE(locked.load());
  EXPECT_FALSE(TryEnterSongForInput(song)) << "locked now";
  EndSongEdit();
}

// The outermost dirty waits until every engine-side thread inside the song
// has left: the tick, the MIDI input, or both.
TEST_F(EditLockTest, OutermostDirtyWaitsForTheTickAndTheInput) {
  host::UseVirtualClock();
  struct Case {
    const char* what;
    bool tick, input;
  };
  for (Case c : {Case{"tick", true, false}, Case{"input", false, true}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.what);
    WriteBusyByte(song, kBusyValid);
    std::atomic<int> entered{0};
    std::atomic<bool> leave{false}, locked{false};
    int waitsBefore = EditLockWaitsBegun();
    int timeoutsBefore = EditLockWaitTimeouts();
    std::thread tick([&] {
      if (!c.tick) return;
      ASSERT_EQ(TryEnterSongForTick(song), TickEntry::kValid);
      ++entered;
      SpinUntil([&] { return leave.load(); });
      LeaveSongAfterTick(song);
    });
    std::thread input([&] {
      if (!c.input) return;
      ASSERT_TRUE(TryEnterSongForInput(song));
      ++entered;
      SpinUntil([&] { return leave.load(); });
      LeaveSongAfterInput(song);
    });
    SpinUntil([&] { return entered.load() == int{c.tick} + int{c.input}; });
    std::thread ui([&] {
      dirty();
      locked = true;
    });
    SpinUntil([&] { return EditLockWaitsBegun() > waitsBefore; });
    EXPECT_FALSE(locked.load());
    leave = true;
    tick.join();
    input.join();
    ui.join();
    EXPECT_TRUE(locked.load());
    EXPECT_EQ(EditLockWaitTimeouts(), timeoutsBefore);
    EXPECT_EQ(TryEnterSongForTick(song), TickEntry::kRefused);
    EXPECT_FALSE(TryEnterSongForInput(song));
    EndSongEdit();
  }
}

// A tick inside the song on another thread: the outermost dirty (on a
// user-interface thread) waits until the tick leaves; the tick cannot mark
// its nodes valid once the lock has set 255.
TEST_F(EditLockTest, OutermostDirtyWaitsForATickInsideTheSong) {
  host::UseVirtualClock();
  WriteBusyByte(song, kBusyRebuild);
  std::atomic<bool> entered{false}, leave{false}, locked{false};
  int waitsBefore = EditLockWaitsBegun();
  int timeoutsBefore = EditLockWaitTimeouts();
  std::thread tick([&] {
    ASSERT_EQ(TryEnterSongForTick(song), TickEntry::kRebuild);
    entered = true;
    SpinUntil([&] { return leave.load(); });
    MarkPlayNodesValid(song);
    LeaveSongAfterTick(song);
  });
  SpinUntil([&] { return entered.load(); });
  std::thread ui([&] {
    dirty();
    locked = true;
  });
  SpinUntil([&] { return EditLockWaitsBegun() > waitsBefore; });
  EXPECT_FALSE(locked.load()) << "dirty waits while the tick is inside";
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked) << "255 is set before the wait";
  leave = true;
  tick.join();
  ui.join();
  EXPECT_TRUE(locked.load());
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked) << "the tick did not overwrite 255";
  EXPECT_EQ(EditLockWaitTimeouts(), timeoutsBefore);
  EXPECT_EQ(TryEnterSongForTick(song), TickEntry::kRefused);
  EndSongEdit();
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
}

TEST_F(EditLockTest, TheWaitIsBoundedOnTheHostClock) {
  host::UseVirtualClock();
  WriteBusyByte(song, kBusyValid);
  ASSERT_EQ(TryEnterSongForTick(song), TickEntry::kValid);  // a tick that never leaves
  int waitsBefore = EditLockWaitsBegun();
  int timeoutsBefore = EditLockWaitTimeouts();
  std::atomic<bool> locked{false};
  std::thread ui([&] {
    dirty();
    locked = true;
  });
  SpinUntil([&] { return EditLockWaitsBegun() > waitsBefore; });
  host::AdvanceVirtualClock(kTickWaitBoundMicros / 2);
  EXPECT_FALSE(locked.load());
  host::AdvanceVirtualClock(kTickWaitBoundMicros / 2 + 1);
  ui.join();
  EXPECT_TRUE(locked.load());
  EXPECT_EQ(EditLockWaitTimeouts(), timeoutsBefore + 1);
  LeaveSongAfterTick(song);
}

// Time that passes right after the wait is announced counts against its
// bound: the deadline is fixed before the announcement, so a clock moved past
// the bound at that moment ends the wait at once.  (Read after it, the
// deadline would move with the clock and the wait would never end.)
TEST_F(EditLockTest, TimeMovedAsTheWaitIsAnnouncedCountsAgainstTheBound) {
  host::UseVirtualClock();
  WriteBusyByte(song, kBusyValid);
  ASSERT_EQ(TryEnterSongForTick(song), TickEntry::kValid);  // a tick that never leaves
  int timeoutsBefore = EditLockWaitTimeouts();
  SetEditLockWaitAnnouncedHook([] { host::AdvanceVirtualClock(kTickWaitBoundMicros + 1); });
  std::atomic<bool> locked{false};
  std::thread ui([&] {
    dirty();
    locked = true;
  });
  SpinUntil([&] { return locked.load(); });
  SetEditLockWaitAnnouncedHook(nullptr);
  if (!locked.load()) host::AdvanceVirtualClock(2 * kTickWaitBoundMicros);  // let it end
  ui.join();
  EXPECT_EQ(EditLockWaitTimeouts(), timeoutsBefore + 1);
  LeaveSongAfterTick(song);
}

// Many edits against a busy tick: a tick that entered never sees a half-done
// edit (the edit writes a marker word that it resets before unlocking).
TEST_F(EditLockTest, TickNeverSeesAnEditInProgress) {
  host::UseRealClock();
  Ptr32 marker = song + song_bytes::kSettingsA;  // a field nothing else uses here
  int timeoutsBefore = EditLockWaitTimeouts();
  std::atomic<bool> stop{false};
  std::atomic<int> entries{0}, violations{0};
  std::thread tick([&] {
    while (!stop.load()) {
      TickEntry e = TryEnterSongForTick(song);
      if (e == TickEntry::kRefused) continue;
      ++entries;
      if (std::atomic_ref<uint8_t>(*host::HostPtr(marker)).load() != 0) ++violations;
      if (e == TickEntry::kRebuild) MarkPlayNodesValid(song);
      LeaveSongAfterTick(song);
    }
  });
  for (int i = 0; i < 20000; ++i) {
    dirty();
    std::atomic_ref<uint8_t>(*host::HostPtr(marker)).store(1);
    std::atomic_ref<uint8_t>(*host::HostPtr(marker)).store(0);
    if (i % 2) {
      EndSongEdit();
    } else {
      EndSongEditQuiet();
    }
  }
  SpinUntil([&] { return entries.load() > 0; });
  stop = true;
  tick.join();
  EXPECT_EQ(violations.load(), 0);
  EXPECT_EQ(EditLockWaitTimeouts(), timeoutsBefore);
}

}  // namespace
}  // namespace orvandel::testing
