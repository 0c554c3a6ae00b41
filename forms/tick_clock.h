// The user-interface tick clock: one tick is 5 ms.  Every user-interface time
// limit (busy cursor, fast key repeat, blink phase) is counted in ticks.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr uint32_t kMsPerUiTick = 5;

// The system millisecond count divided by 5 (200 ticks a second).  Follows
// the host clock, so it is virtual in tests.
uint32_t TickCount();

}  // namespace orvandel
