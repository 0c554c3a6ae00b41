#include "engine/locate.h"

#include <atomic>

#include "engine/engine_clock.h"
#include "engine/record_area.h"
#include "engine/transport_operations.h"
#include "platform/window_hooks.h"
#include "song/edit_lock.h"
#include "song/slot_pool.h"
#include "song/snap_position.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

int32_t lastTarget = kPositionBar1;
int32_t lastLocated = kPositionBar1;
uint16_t locateCounter = 0;
bool deferredLocate = false;
std::atomic<int32_t> clockPosition{0};
std::atomic<bool> positionJump{false};

// The hard locate's stores; the caller holds the edit lock.
void ChaseLocked(SongPtr song, int32_t position) {
  SongHeaderRef header(song);
  clockPosition.store(position, std::memory_order_release);
  header.SetPosition(position);
  header.SetTransportPosition(position);
  header.SetEngineFlags(static_cast<uint8_t>(header.EngineFlags() | 0x01));
  positionJump.store(true, std::memory_order_release);
  if (header.SyncMode() == 0) SetForcePosition(true);
  SetClockReference(song, header.SyncMode());
}

}  // namespace

int32_t LastLocateTarget() { return lastTarget; }
void SetLastLocateTarget(int32_t position) { lastTarget = position; }
int32_t LastLocatedPosition() { return lastLocated; }
uint16_t LocateCounter() { return locateCounter; }
bool DeferredLocateFlag() { return deferredLocate; }
void SetDeferredLocateFlag(bool on) { deferredLocate = on; }
int32_t LocatedClockPosition() { return clockPosition.load(std::memory_order_acquire); }
bool TakeLocatePositionJump() { return positionJump.exchange(false, std::memory_order_acq_rel); }

void ResetLocateStateForTesting() {
  lastTarget = kPositionBar1;
  lastLocated = kPositionBar1;
  locateCounter = 0;
  deferredLocate = false;
  clockPosition.store(0);
  positionJump.store(false);
}

void ChaseToPosition(int32_t position) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  dirty();
  ChaseLocked(song, position);
  EndSongEdit();
  WindowHooksTable().markWindowsOnLocate();
}

void LocateSongPosition(int32_t position, int snap) {
  if (position < 0 || position >= static_cast<int32_t>(kEndMarkerThreshold)) return;
  ++locateCounter;
  if (!deferredLocate) EndFastWind();
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  position = SnapPosition(position, snap);
  if (position < 0) position = 0;
  if (position > kHighestLocate) position = kHighestLocate;
  SongHeaderRef header(song);
  if (header.Playing()) RestoreSyncMode();
  int32_t current = header.Position();
  if (position >= current && int64_t{position} <= int64_t{current} + kPlainMoveSpan) {
    // Only the position: the play nodes stay valid.  The store is made
    // under the lock, so it never meets the engine's own write; a rebuild
    // the engine still owes is kept.
    bool rebuildPending = ReadBusyByte(song) == kBusyRebuild;
    dirty();
    header.SetPosition(position);
    if (rebuildPending) {
      EndSongEdit();
    } else {
      EndSongEditQuiet();
    }
  } else if (position > current) {
    ChaseToPosition(position);
  } else {
    // Backwards while recording: the pass so far becomes a take.  Closing
    // it and looking for takes in the free-slot pool both meet the timer
    // tick, which claims take numbers from the pool while inside the song,
    // so they run under the same lock as the chase.  The takes are placed
    // after the unlock (placing them rewrites the engine's copies, which
    // waits for no lock to be held).
    bool recording = header.Recording() != 0;
    dirty();
    if (recording) NewTakeSequence(current);
    ChaseLocked(song, position);
    bool takesWaiting = recording && TakePooledMasterpointer(nullptr) >= 0;
    EndSongEdit();
    WindowHooksTable().markWindowsOnLocate();
    if (takesWaiting) TakeRecording();
  }
  lastLocated = position;
}

void LocateSongPositionAndRemember(int32_t position, int snap) {
  lastTarget = position;
  LocateSongPosition(position, snap);
}

}  // namespace orvandel
