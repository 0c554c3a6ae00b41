/*
 * Divides the host's millisecond count by 5: 1004 ms is tick 200.
 */
#include "forms/tick_clock.h"

#include "host/kernel/clock.h"

namespace orvandel {

uint32_t TickCount() { return static_cast<uint32_t>(host::GetTickCount()) / kMsPerUiTick; }

}  // namespace orvandel
