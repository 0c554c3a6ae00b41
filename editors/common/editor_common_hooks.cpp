/*
 * Holds the one hook table; the reset assigns a fresh table, restoring the default lambdas.
 */
#include "editors/common/editor_common_hooks.h"

namespace orvandel {

EditorCommonHooks& EditorCommonHooksTable() {
  static EditorCommonHooks hooks;
  return hooks;
}

void ResetEditorCommonHooksForTesting() { EditorCommonHooksTable() = EditorCommonHooks{}; }

}  // namespace orvandel
