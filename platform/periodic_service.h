// The pass of the periodic service `uperiodic` (song/change_queue.h): it
// lets the engine side post its transport notices, swaps the change queue's
// buffers, has the song model react to the dispatched notices and lets
// every window redraw what they name; while a popup value list is open it
// only tracks the hover item.  The program's start registers the pass and
// the reset of its values in the change queue's hook
// (platform/periodic_service_registration.h).  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// One pass; `uperiodic` calls it through the hook.
void PeriodicServicePass();
// Its values back to the start state (the hook's reset).
void ResetPeriodicService();

uint8_t PollTickFlag();          // 1 in a pass 30 ms (6 ticks) after the last such pass
}  // namespace orvandel
