/*
 * Holds the one engine hook table; a reset overwrites it in place, so references stay valid.
 */
#include "song/engine_hooks.h"

namespace orvandel {

EngineHooks& EngineHooksTable() {
  static EngineHooks hooks;
  return hooks;
}

void ResetEngineHooksForTesting() { EngineHooksTable() = EngineHooks{}; }

}  // namespace orvandel
