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
// Applies the displayed locators at once: copies the displayed left and
// right locators into the song header and, with bit 0 of `flags`, switches
// the cycle on.  The locate to the left locator (unless bit 1) is the
// caller's.  The rest of the transport's locator upkeep
// (UpdateLocatorMarkers, engine/transport_operations.h: the punch range,
// the record window and the cycle list's events) is not run here: it edits
// the song under the edit lock on the user-interface thread, which a timer
// thread call cannot; a cycle region played with bit 2 takes that path
// through the idle poll (RequestLocatorApply) instead.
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
