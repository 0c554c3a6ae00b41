// The song edit lock and the busy byte (SongHeader +46).
//
// The user interface takes the lock with `dirty` (nested) before it changes
// a song's size or layout and leaves it with `EndSongEdit` (the engine must
// rebuild its play nodes) or `EndSongEditQuiet` (the nodes stay valid).
// The engine's timer tick reads the busy byte: 255 locked, 0 rebuild,
// 1 valid.
//
// The lock is a real exclusion between the two threads.  The busy byte is
// accessed only atomically (std::atomic_ref on the byte inside the block,
// so the block stays the file image and no mirror can drift from it).
// Beside it one atomic word per engine-side thread (the timer tick and the
// MIDI input callback) names the song that thread is inside.  Locking a
// song stores 255 and then waits, bounded, until neither is inside that
// song; each of them announces itself first and then reads the byte,
// backing off when it reads 255.  Both sides use sequentially consistent
// accesses, so at least one of them sees the other: the engine side never
// works in a song whose lock is held, and the lock never returns while
// either thread is inside.
//
// The lock remembers every song it locked; the outermost unlock releases
// those songs, even when the current song changed inside the lock.
#pragma once

#include <cstdint>

#include "platform/song_pointers.h"

namespace orvandel {

// ---- User-interface side (one thread: the lock count and the set of
// locked songs are not shared with the engine) ----
void dirty();
void EndSongEdit();
void EndSongEditQuiet();
// Sets a song's busy byte to 255 (waiting for a tick inside it to leave);
// answers the song.  Null is ignored.
SongPtr MarkSongBusy(SongPtr song);
// For the current song / a given song, when no lock is held: resets the
// monitor ring, refreshes the engine copies and sets the busy byte to 0.
// The copies are written while the engine side is kept out of the song
// (busy byte 255, waiting as locking does for a tick inside it to leave).
void SyncPlayTables();
void SyncPlayTablesFor(SongPtr song);
// SongHeader +22 := EnvObjectList start, +122 := the record-input object,
// +26 := SequenceList start.  Null is ignored.  Call it only while the
// engine side is kept out of the song (inside the lock, or for a song that
// is not playing): the fields are plain words at offsets that need not be
// 4-byte aligned, and the engine side reads them only while inside the song
// (between a successful TryEnterSongForTick or TryEnterSongForInput and
// its leave).
void RefreshEngineCopies(SongPtr song);

// A count that moves on every song edit: every dirty, every outermost
// EndSongEdit and every change notice posted.  What a window keeps about a
// list's contents (how far its notes reach) is good while the count has
// not moved.  Atomic: any thread may read it.
uint32_t SongEditStamp();
void MarkSongEdited();

// The program-wide lock count (0: no lock held).
int EditLockDepth();
// Whether the lock currently holds this song.
bool IsSongEditLocked(SongPtr song);

// The busy byte, read and written atomically.
uint8_t ReadBusyByte(SongPtr song);
void WriteBusyByte(SongPtr song, uint8_t value);

// ---- Engine side (timer tick) ----
enum class TickEntry {
  kRefused,  // the song is locked (busy byte 255): leave it alone this tick
  kRebuild,  // entered; busy byte 0: rebuild the play nodes first
  kValid,    // entered; busy byte 1: the play nodes are valid
};
// Never waits.  After kRebuild or kValid the tick must call
// LeaveSongAfterTick; after kRefused it must not.
TickEntry TryEnterSongForTick(SongPtr song);
// While inside: the play nodes were rebuilt; the busy byte goes 0 -> 1
// unless the user interface has changed it meanwhile.
void MarkPlayNodesValid(SongPtr song);
void LeaveSongAfterTick(SongPtr song);

// ---- Engine side (MIDI input callback) ----
// Clock, song position pointers and time code arriving at the MIDI input
// locate, start and stop the top song from the input thread.  It enters the
// song as the tick does, in a slot of its own, and never waits: false means
// the song is locked (or null) and the input must leave it alone, keeping
// the request for the engine to carry out once the lock is gone.  After
// true it must call LeaveSongAfterInput.
bool TryEnterSongForInput(SongPtr song);
void LeaveSongAfterInput(SongPtr song);

// ---- Waiting ----
// How long locking waits for the engine side to leave the song, in
// host-clock microseconds (virtual time in tests; the waiting thread looks
// at the clock every millisecond and is woken when a thread leaves).  A
// thread that stays inside longer is reported by a debug trace and counted,
// and the lock goes ahead (that thread is wedged; waiting longer would hang
// the user interface).
inline constexpr int64_t kTickWaitBoundMicros = 1'000'000;
// How many lock waits ran out of time since the start.
int EditLockWaitTimeouts();
// How many times locking had to wait for a tick (for tests).
int EditLockWaitsBegun();
// For tests: called on the locking thread right after a wait is announced
// (counted in EditLockWaitsBegun), before the wait looks at the clock.
// Null removes it.
void SetEditLockWaitAnnouncedHook(void (*hook)());

}  // namespace orvandel
