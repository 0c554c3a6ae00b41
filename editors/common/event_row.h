// One event drawn as a row of the event list (the info line shows the
// dragged event this way).
#pragma once

#include <cstdint>

namespace orvandel {

// ENTRY POINT.  The event list's row drawing: draws nothing yet, so the
// info line shows only its text.
void DrawEventRow(uint32_t event, int x, int y);

}  // namespace orvandel
