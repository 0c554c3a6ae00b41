/*
 * Holds the one editor hook table, built with its default answers on first use.
 */
#include "song/editor_hooks.h"

namespace orvandel {

EditorHooks& EditorHooksTable() {
  static EditorHooks hooks;
  return hooks;
}

void ResetEditorHooksForTesting() { EditorHooksTable() = EditorHooks{}; }

}  // namespace orvandel
