#include "song/edit_lock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "host/kernel/clock.h"
#include "platform/cursors.h"
#include "platform/debug_trace.h"
#include "platform/input_state.h"
#include "song/engine_hooks.h"
#include "song/environment_objects.h"
#include "song/sequences.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

// The song each engine-side thread is inside (0: none): the timer tick and
// the MIDI input callback, one thread each.
enum Entrant { kTimerTick, kMidiInput, kEntrants };
std::atomic<SongPtr> inside[kEntrants]{};
// User-interface threads waiting for the engine side to leave.  A leaving
// thread wakes them only when someone waits, and without taking the mutex
// (a real-time thread never locks); the waiters also look again every
// millisecond, so a wake-up that comes between their check and their wait
// costs at most that.
std::atomic<int> waiters{0};
std::mutex waitMutex;
std::condition_variable waitCv;
std::atomic<int> waitTimeouts{0};
std::atomic<int> waitsBegun{0};
std::atomic<void (*)()> waitAnnouncedHook{nullptr};

// The lock state, user-interface thread only.
struct LockedSong {
  SongPtr song;
  // The busy byte read 0 when the lock took the song: the engine side had
  // not yet rebuilt its play nodes after an earlier edit.  A quiet release
  // must leave that request standing.
  bool rebuildPending;
  bool operator==(SongPtr other) const { return song == other; }
};
struct LockState {
  int depth = 0;
  std::vector<LockedSong> locked;  // every song this lock set to 255
};
LockState& Lock() {
  static LockState state;
  return state;
}

std::atomic_ref<uint8_t> BusyRef(SongPtr song) { return std::atomic_ref<uint8_t>(*SongHeaderRef(song).BusyByte()); }

bool EngineInside(SongPtr song) {
  for (const auto& slot : inside)
    if (slot.load(std::memory_order_seq_cst) == song) return true;
  return false;
}

void LeaveSong(Entrant who, SongPtr song) {
  SongPtr expected = song;
  inside[who].compare_exchange_strong(expected, 0, std::memory_order_seq_cst);
  if (waiters.load(std::memory_order_seq_cst) > 0) waitCv.notify_all();
}

// Enters the song for one engine-side thread: announces itself first and
// then reads the busy byte, backing off when it reads 255.
uint8_t EnterSong(Entrant who, SongPtr song) {
  inside[who].store(song, std::memory_order_seq_cst);
  uint8_t busy = BusyRef(song).load(std::memory_order_seq_cst);
  if (busy == kBusyLocked) LeaveSong(who, song);
  return busy;
}

// Stores 255 and waits, bounded, until no engine-side thread is inside the
// song.
void ExcludeEngine(SongPtr song) {
  BusyRef(song).store(kBusyLocked, std::memory_order_seq_cst);
  if (!EngineInside(song)) return;
  // The bound is on the host clock, so tests drive it with virtual time.  The
  // deadline is read before the wait is announced: a test (or anything else)
  // that moves the clock once it sees the announcement must find the
  // deadline already fixed, or the moved time would never count.
  int64_t deadline = host::ClockMicros() + kTickWaitBoundMicros;
  waitsBegun.fetch_add(1);
  waiters.fetch_add(1, std::memory_order_seq_cst);
  if (auto hook = waitAnnouncedHook.load()) hook();
  bool left = false;
  {
    std::unique_lock lock(waitMutex);
    for (;;) {
      if (!EngineInside(song)) {
        left = true;
        break;
      }
      if (host::ClockMicros() >= deadline) break;
      waitCv.wait_for(lock, std::chrono::milliseconds(1));
    }
  }
  waiters.fetch_sub(1, std::memory_order_seq_cst);
  if (!left) {
    waitTimeouts.fetch_add(1);
    DebugTrace("song edit lock: the engine side did not leave the song in time\n", 1);
  }
}

void LockCurrentSong() {
  SongPtr song = CurrentSong();
  if (!song) return;
  auto& locked = Lock().locked;
  if (std::find(locked.begin(), locked.end(), song) != locked.end()) return;
  bool rebuildPending = BusyRef(song).load(std::memory_order_seq_cst) == kBusyRebuild;
  ExcludeEngine(song);
  locked.push_back({song, rebuildPending});
}

// The outermost unlock: every song the lock holds gets `busy`, except that
// a rebuild still pending from before the lock stays requested.
void ReleaseLockedSongs(bool refresh, uint8_t busy) {
  auto& locked = Lock().locked;
  for (const LockedSong& entry : locked) {
    // A block released inside the lock no longer holds the magic.
    if (!IsSong(entry.song)) continue;
    if (refresh) RefreshEngineCopies(entry.song);
    WriteBusyByte(entry.song, entry.rebuildPending ? kBusyRebuild : busy);
  }
  locked.clear();
}

}  // namespace

int EditLockDepth() { return Lock().depth; }

bool IsSongEditLocked(SongPtr song) {
  auto& locked = Lock().locked;
  return song && std::find(locked.begin(), locked.end(), song) != locked.end();
}

uint8_t ReadBusyByte(SongPtr song) { return song ? BusyRef(song).load(std::memory_order_seq_cst) : 0; }
void WriteBusyByte(SongPtr song, uint8_t value) {
  if (song) BusyRef(song).store(value, std::memory_order_seq_cst);
}

namespace {
std::atomic<uint32_t> editStamp{0};
}  // namespace

uint32_t SongEditStamp() { return editStamp.load(std::memory_order_acquire); }
void MarkSongEdited() { editStamp.fetch_add(1, std::memory_order_acq_rel); }

void dirty() {
  MarkSongEdited();
  LockState& s = Lock();
  if (s.depth++ == 0) BusyCursorIfSlow();
  LockCurrentSong();
}

void EndSongEdit() {
  // Whatever the level, what lies under the mouse may have changed.
  FieldHitStale() = 1;
  LockState& s = Lock();
  if (s.depth <= 0) {
    DebugTrace("EndSongEdit without dirty\n", 1);
    return;
  }
  if (--s.depth == 0) {
    MarkSongEdited();
    EngineHooksTable().resetMonitorRing();
    ReleaseLockedSongs(true, kBusyRebuild);
  }
}

void EndSongEditQuiet() {
  LockState& s = Lock();
  if (s.depth <= 0) {
    DebugTrace("EndSongEditQuiet without dirty\n", 1);
    return;
  }
  if (--s.depth == 0) {
    MarkSongEdited();
    ReleaseLockedSongs(false, kBusyValid);
  }
}

SongPtr MarkSongBusy(SongPtr song) {
  if (song) ExcludeEngine(song);
  return song;
}

void SyncPlayTables() { SyncPlayTablesFor(CurrentSong()); }

void SyncPlayTablesFor(SongPtr song) {
  if (Lock().depth != 0 || !song) return;
  EngineHooksTable().resetMonitorRing();
  // The copies are rewritten with the engine side kept out of the song, as
  // at the outermost unlock: a tick reads them only while inside, so it
  // never sees a half-written word.  The busy byte 0 then has it rebuild.
  ExcludeEngine(song);
  RefreshEngineCopies(song);
  WriteBusyByte(song, kBusyRebuild);
}

void RefreshEngineCopies(SongPtr song) {
  if (!IsSong(song)) return;
  SongHeaderRef header(song);
  header.SetEngineObjectList(ListStart(song, kEnvObjectList));
  Ptr32 object = 0;
  int number = CurrentInstrumentNumber();
  if (number >= 0) object = GetSongItem(song, kEnvObjectList, number);
  if (!object) object = GetSongItem(song, kEnvObjectList, 0);
  if (!object) object = NullObjectOf(song);
  header.SetRecordInputObject(object);
  header.SetEngineSequenceList(ListStart(song, kSequenceList));
}

TickEntry TryEnterSongForTick(SongPtr song) {
  if (!song) return TickEntry::kRefused;
  uint8_t busy = EnterSong(kTimerTick, song);
  if (busy == kBusyLocked) return TickEntry::kRefused;
  return busy == kBusyRebuild ? TickEntry::kRebuild : TickEntry::kValid;
}

void MarkPlayNodesValid(SongPtr song) {
  if (!song || inside[kTimerTick].load(std::memory_order_seq_cst) != song) return;
  uint8_t expected = kBusyRebuild;
  BusyRef(song).compare_exchange_strong(expected, kBusyValid, std::memory_order_seq_cst);
}

void LeaveSongAfterTick(SongPtr song) { LeaveSong(kTimerTick, song); }

bool TryEnterSongForInput(SongPtr song) { return song && EnterSong(kMidiInput, song) != kBusyLocked; }

void LeaveSongAfterInput(SongPtr song) { LeaveSong(kMidiInput, song); }

int EditLockWaitTimeouts() { return waitTimeouts.load(); }
int EditLockWaitsBegun() { return waitsBegun.load(); }

void SetEditLockWaitAnnouncedHook(void (*hook)()) { waitAnnouncedHook.store(hook); }

}  // namespace orvandel
