#include "editors/common/event_row.h"

namespace orvandel {

// Entry point: the event list's rows come with the event list's display.
void DrawEventRow(uint32_t, int, int) {}

}  // namespace orvandel
