// Event order after edits.
//
// ENTRY POINT.  The locate and event-order work replaces this file with the
// rule that puts an event list back into time order (program changes first
// at one position, then ascending status bytes ...).  Until then lists keep
// the order the insert keys gave them.
#pragma once

#include <cstdint>

#include "song/song_layout.h"

namespace orvandel {

// Puts the events of a list item back into time order.  Does nothing yet
// (entry point).
void RestoreEventOrder(SongListId list, int32_t item);

}  // namespace orvandel
