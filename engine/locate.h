// Moving the current song's position: the plain move of a short step
// forward, and the hard locate that makes the engine rebuild its play
// nodes and chase from the new position.
//
// Every transport command, the bar ruler, the editors, the scrub tool and
// the time-code full frame locate through `LocateSongPosition`.
// User-interface thread only; the engine sees a locate through the busy
// byte (song/edit_lock.h) and the two flags below.
#pragma once

#include <cstdint>

#include "platform/song_pointers.h"

namespace orvandel {

// A forward step this short (one MIDI clock, 40 ticks) only stores the
// position.
inline constexpr int32_t kPlainMoveSpan = 0x2800;
inline constexpr int32_t kHighestLocate = 0x7EF10000;

// Moves the current song's position; positions outside 0 .. 0x7EFFFFFF
// are ignored.  `snap` is the grid mode passed to SnapPosition.  Backwards
// while recording, the pass so far is closed as a take and the takes the
// free-slot pool holds are placed.
void LocateSongPosition(int32_t position, int snap);
// Stores the position as the last locate target, then LocateSongPosition.
void LocateSongPositionAndRemember(int32_t position, int snap);
// The hard locate: under the edit lock the song position (+38), the
// transport position (+42), engine flag bit 0 (+48: the next start sends
// no Continue), the position-jump flag and, with internal sync, the
// force-position flag of the engine clock; a new clock reference; then,
// unless the Preferences option asks otherwise, catch in the editor windows
// and CN_POSITION for the current window.
void ChaseToPosition(int32_t position);

// The last position asked for by LocateSongPositionAndRemember.
int32_t LastLocateTarget();
void SetLastLocateTarget(int32_t position);
// The result of the last locate.
int32_t LastLocatedPosition();
// Raised by every LocateSongPosition call (wraps at 16 bits).
uint16_t LocateCounter();
// Set by the scrub tool around its deferred locate: the locate then leaves
// fast winding alone.
bool DeferredLocateFlag();
void SetDeferredLocateFlag(bool on);

// The engine's view of the last hard locate.  Any thread.
// The position the last hard locate stored for the clock output.
int32_t LocatedClockPosition();
// Answers and clears the position-jump flag (read by the song position
// pointer output).
bool TakeLocatePositionJump();

// Tests: every value back to its start.
void ResetLocateStateForTesting();

}  // namespace orvandel
