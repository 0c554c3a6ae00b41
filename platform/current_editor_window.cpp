/*
 * Keeps the current editor window in one function-local static, 0 until first set, and answers -4
 * for a window that fails the record check.
 */
#include "platform/current_editor_window.h"

namespace orvandel {
namespace {

EditorWindowPtr& EditorWindowSlot() {
  static EditorWindowPtr window = 0;
  return window;
}

}  // namespace

EditorWindowPtr CurrentEditorWindow() { return EditorWindowSlot(); }
void SetCurrentEditorWindow(EditorWindowPtr window) { EditorWindowSlot() = window; }

int32_t WindowShownSequence(EditorWindowPtr window) {
  return IsEditorWindow(window) ? EditorWindowShownSequence(window) : -4;
}

}  // namespace orvandel
