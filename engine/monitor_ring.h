// The monitor ring: events the engine played, read by the track activity
// meters.
//
// ENTRY POINT.  The engine and meter work replaces this file.  Until then
// the ring is empty and its positions stay 0.
#pragma once

#include <cstdint>

namespace orvandel {

// The engine's write position (read once per pass of the periodic service).
uint32_t MonitorRingWritePosition();
// The meters have read up to this position.
void SetMonitorRingReadPosition(uint32_t position);
uint32_t MonitorRingReadPosition();
// Sets the read and write positions back to the ring's start; called when a
// song edit lock ends.
void ResetMonitorRing();

}  // namespace orvandel
