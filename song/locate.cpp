/*
 * Moves the current song to a new position. A request is checked, snapped and limited, then takes
 * one of two ways: a short step forward only stores the new position under the edit lock, while a
 * longer step or a step back chases. The chase also sets an engine flag and publishes the position
 * through two atomics, which another thread can read without the lock.
 */
#include "song/locate.h"

#include <atomic>

#include "editors/mouse_positions.h"
#include "engine/engine_clock.h"
#include "engine/record_area.h"
#include "engine/transport_operations.h"
#include "platform/editor_windows.h"
#include "platform/preferences.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/notice_codes.h"
#include "song/slot_pool.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

constexpr uint32_t kPrefLocateOptions = 325;
constexpr uint8_t kPrefNoCatchOnLocate = 0x10;

int32_t lastTarget = kPositionBar1;
int32_t lastLocated = kPositionBar1;
uint16_t locateCounter = 0;
bool deferredLocate = false;
std::atomic<int32_t> clockPosition{0};
std::atomic<bool> positionJump{false};

// Catch on in the editor windows, so that they follow the new position,
// and the position notice for the current window.
void MarkWindowsOnLocate() { PostCurWindowNotice(CN_POSITION, 0); }

}  // namespace

int32_t LastLocateTarget() { return lastTarget; }
void SetLastLocateTarget(int32_t position) { lastTarget = position; }
int32_t LastLocatedPosition() { return lastLocated; }
uint16_t LocateCounter() { return locateCounter; }
bool DeferredLocateFlag() { return deferredLocate; }
void SetDeferredLocateFlag(bool on) { deferredLocate = on; }
int32_t LocatedClockPosition() { return clockPosition.load(std::memory_order_acquire); }
// Reads and clears in one step, so one jump is reported to one caller only.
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
  SongHeaderRef header(song);
  clockPosition.store(position, std::memory_order_release);
  header.SetPosition(position);
  header.SetTransportPosition(position);
  header.SetEngineFlags(static_cast<uint8_t>(header.EngineFlags() | 0x01));
  // Raised after clockPosition and with release order: a reader that takes the jump then sees this
  // position or a later one, not the old one.
  positionJump.store(true, std::memory_order_release);
  if (header.SyncMode() == 0) SetForcePosition(true);
  SetClockReference(song, header.SyncMode());
  EndSongEdit();
  if (!(PrefByte(kPrefLocateOptions) & kPrefNoCatchOnLocate)) MarkWindowsOnLocate();
}

void LocateSongPosition(int32_t position, int snap) {
  if (position < 0 || position >= static_cast<int32_t>(kEndMarkerThreshold)) return;
  // Counts each position in range, even when no song is open or the step turns out to be short;
  // rejected positions return before this.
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
  // The sum is made in 64 bits, so a position near the top cannot overflow it. Locating to the
  // current position also counts as a short step.
  if (position >= current && int64_t{position} <= int64_t{current} + kPlainMoveSpan) {
    // Only the position: the play nodes stay valid.  The store is made
    // under the lock, so it never meets the engine's own write; a rebuild
    // the engine still owes is kept.
    bool rebuildPending = ReadBusyByte(song) == kBusyRebuild;
    // The busy byte was read before this edit opened, so the choice of ending rests on what was
    // owed beforehand.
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
    bool recording = header.Recording() != 0;
    // The new take is made at the old position, before the chase overwrites it in the header.
    if (recording) NewTakeSequence(current);
    ChaseToPosition(position);
    if (recording && TakePooledMasterpointer(nullptr) >= 0) TakeRecording();
  }
  lastLocated = position;
}

void LocateSongPositionAndRemember(int32_t position, int snap) {
  // Keeps the position as asked for, before snapping and limits, even when the locate then rejects
  // it.
  lastTarget = position;
  LocateSongPosition(position, snap);
}

}  // namespace orvandel
