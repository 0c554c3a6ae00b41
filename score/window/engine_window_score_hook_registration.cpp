/*
 * Fills one slot of the engine's hook table with a lambda that hands the sequence to
 * AutoAssignStyle.
 */
#include "score/window/engine_window_score_hook_registration.h"

#include <cstdint>

#include "engine/engine_window_hooks.h"
#include "score/model/style_pass.h"

namespace orvandel {

void RegisterEngineWindowScoreHooks() {
  EngineWindowHooks& hooks = EngineWindowHooksTable();
  hooks.assignTakeStyle = [](int32_t sequence) { AutoAssignStyle(sequence); };
}

}  // namespace orvandel
