#include "editors/common/event_row.h"

#include "editors/event_list/event_rows.h"

namespace orvandel {

void DrawEventRow(uint32_t event, int x, int y) { DrawRowCells(EventRowCells(event, CurrentRowOptions()), x, y); }

}  // namespace orvandel
