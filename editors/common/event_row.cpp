/*
 * Passes the drawing of an event row on to the hooks table's routine.
 */
#include "editors/common/event_row.h"

#include "editors/common/editor_common_hooks.h"

namespace orvandel {

void DrawEventRow(uint32_t event, int x, int y) { EditorCommonHooksTable().drawEventRow(event, x, y); }

}  // namespace orvandel
