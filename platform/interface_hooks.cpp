/*
 * Keeps the one hook table, which starts with the header's default routines.
 */
#include "platform/interface_hooks.h"

namespace orvandel {

InterfaceHooks& InterfaceHooksTable() {
  static InterfaceHooks table;
  return table;
}

void ResetInterfaceHooksForTesting() { InterfaceHooksTable() = InterfaceHooks{}; }

}  // namespace orvandel
