/*
 * Assigns four score routines to slots of the one shared editor-window hook table, so that callers
 * reach them through the table. Slots that are not named here keep what they hold.
 */
#include "score/window/editor_window_score_hook_registration.h"

#include "platform/editor_window_hooks.h"
#include "score/edit/score_select_next.h"
#include "score/edit/score_text_edit.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"

namespace orvandel {

void RegisterEditorWindowScoreHooks() {
  EditorWindowHooks& hooks = EditorWindowHooksTable();
  hooks.selectNextObject = SelectNextObject;
  hooks.relayoutDirtyScoreWindows = RunScoreRelayoutPass;
  hooks.scoreTextEditKey = score::TextEditKeyStep;
  hooks.closeScoreWindowData = CloseScoreWindowData;
}

}  // namespace orvandel
