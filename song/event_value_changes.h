// Value changes of selected events.
//
// ENTRY POINT.  The event value-change work replaces this file; until then
// no value of an event is changed through it.
#pragma once

#include <cstdint>

namespace orvandel {

// Changes a field of every selected event of a sequence by `delta` (field
// code 1 the position in ticks, 26 the track).  Does nothing yet (entry
// point).
void ChangeSeqEvents(int32_t sequence, int fieldCode, int32_t delta);

}  // namespace orvandel
