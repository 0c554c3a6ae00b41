/*
 * Points the shared hook table's event row slot at the event list's drawing of current-window
 * rows.
 */
#include "editors/editor_common_hook_registration.h"

#include "editors/common/editor_common_hooks.h"
#include "editors/event_list/event_rows.h"

namespace orvandel {

void RegisterEditorCommonHooks() {
  EditorCommonHooks& hooks = EditorCommonHooksTable();
  hooks.drawEventRow = DrawCurrentWindowEventRow;
}

}  // namespace orvandel
