// The flags and values the event player leaves for others: the transport's
// cycle-jump option, the locators applied from a cycle region, the stop
// and the cycle target kept for the idle poll, the engine byte of meta
// event 49.
//
// ENTRY POINTS, each marked at its line: what sets the cycle-jump option,
// and what takes the engine's stop notice and the pending cycle target, is
// not specified yet; each keeps the value for the work that will own it.
// Every routine here is called on the timer thread: none allocates, waits
// or shows an alert.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/song_pointers.h"

namespace orvandel {

// ENTRY POINT.  The transport's cycle-jump option: while set, a cycle
// event of the meta kind 0x81 jumps in internal sync.  Input reaching the
// Sequencer Input clears it.  Nothing sets it yet (no transport control
// for it is specified).  Any thread.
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
// ENTRY POINT.  The stop the engine made (meta 52, a cycle stop in
// time-code sync), for the idle poll; nothing takes it yet.
void RequestEngineStopNotice();
bool TakeEngineStopNotice();
// ENTRY POINT.  The cycle target kept in time-code sync for the idle poll;
// nothing takes it yet.
void SetPendingCycleTarget(int32_t target);
int32_t PendingCycleTarget();
// The engine byte meta event 49 sets (nothing reads it).
void SetMetaEngineByte(uint8_t value);
uint8_t MetaEngineByte();

}  // namespace orvandel
