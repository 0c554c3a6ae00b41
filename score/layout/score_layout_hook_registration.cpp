/*
 * Stores ClearDisplayLists in the score's hook table, so callers can reach it through that slot.
 */
#include "score/layout/score_layout_hook_registration.h"

#include "score/layout/display_list_clearing.h"
#include "score/model/score_hooks.h"

namespace orvandel {

void RegisterScoreLayoutHooks() { ScoreHooksTable().clearDisplayLists = ClearDisplayLists; }

}  // namespace orvandel
