// One event drawn as a row of the event list (the info line shows the
// dragged event this way).
#pragma once

#include <cstdint>

namespace orvandel {

// The event (or continuation cell) at x, y of the current port as the
// current window's event list shows it (editors/event_list/event_rows.h,
// through editors/common/editor_common_hooks.h).
void DrawEventRow(uint32_t event, int x, int y);

}  // namespace orvandel
