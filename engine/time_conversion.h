// Conversion between song positions and real time.
//
// ENTRY POINT.  The engine's time-conversion work replaces this file; until
// then every position converts to time 0.
#pragma once

#include <cstdint>

namespace orvandel {

// The real time (FrameTime) of a song position through the current song's
// tempo list.  Answers 0 yet (entry point).
uint32_t PositionToTime(int32_t position);

}  // namespace orvandel
