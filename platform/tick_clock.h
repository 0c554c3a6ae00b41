// The user-interface tick clock: one tick is 5 ms.  Every user-interface time
// limit (busy cursor, fast key repeat, blink phase) is counted in ticks;
// the short waits of the drawing and the song files are counted in
// sixtieths of a second.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr uint32_t kMsPerUiTick = 5;

// The system millisecond count divided by 5 (200 ticks a second).  Follows
// the host clock, so it is virtual in tests.
uint32_t TickCount();

// Busy-waits until the system millisecond count advanced by (n x 60) / 1000
// milliseconds, the product taken as a signed 16-bit value.
void Delay(int n);
// The milliseconds `Delay` (n) waits.
int DelayMilliseconds(int n);

}  // namespace orvandel
