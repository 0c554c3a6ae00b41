// ENTRY POINTS: the neighbours playback calls that are not built yet.
//
// Each routine does the least its callers need, said at its line; the work
// that owns it (takes, the time-code follower, the transport's locators)
// replaces it.  Every routine here is
// called on the timer thread: none allocates, waits or shows an alert.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "song/song_pointers.h"

namespace orvandel {

// The position the external clock starts from after a rebuild.  Kept.
void SetExternalClockPosition(int32_t position);
// Takes internal sync (unless the sync lock is set) and clears the
// time-code state.
void StopTimeCode();
// The transport's cycle-jump option: while set, a cycle event of the
// meta kind 0x81 jumps in internal sync.  Input reaching the Sequencer
// Input clears it.  The transport sets it (entry point: nothing in the
// transport sets it yet).  Any thread.
bool CycleJumpEnabled();
void SetCycleJumpEnabled(bool on);
void ClearCycleJumpOption();
// Asks the idle poll to apply the displayed locators (a flag it takes).
void RequestLocatorApply();
bool TakeLocatorApplyRequest();
// Applies the displayed locators at once, locating to the left one unless
// bit 1 of `flags`, switching the cycle on with bit 0: copies them into the
// song header (the transport's own work is not built yet).
void ApplyLocatorsNow(SongPtr song, int flags);
// The stop the engine made (meta 52, a cycle stop in time-code sync), for
// the idle poll.
void RequestEngineStopNotice();
bool TakeEngineStopNotice();
// The cycle target kept in time-code sync for the idle poll.
void SetPendingCycleTarget(int32_t target);
int32_t PendingCycleTarget();
// The engine byte meta event 49 sets (nothing reads it).
void SetMetaEngineByte(uint8_t value);
uint8_t MetaEngineByte();

}  // namespace orvandel
