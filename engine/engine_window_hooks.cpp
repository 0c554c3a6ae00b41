/*
 * Builds the one shared table on first use, each slot holding its default.
 */
#include "engine/engine_window_hooks.h"

namespace orvandel {

EngineWindowHooks& EngineWindowHooksTable() {
  static EngineWindowHooks hooks;
  return hooks;
}

void ResetEngineWindowHooksForTesting() { EngineWindowHooksTable() = EngineWindowHooks{}; }

}  // namespace orvandel
