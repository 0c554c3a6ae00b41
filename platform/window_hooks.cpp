/*
 * Holds the one hook table, built with default answers on first use.
 */
#include "platform/window_hooks.h"

namespace orvandel {

WindowHooks& WindowHooksTable() {
  static WindowHooks hooks;
  return hooks;
}

void ResetWindowHooksForTesting() { WindowHooksTable() = WindowHooks{}; }

}  // namespace orvandel
