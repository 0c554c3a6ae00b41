#include "platform/editor_windows.h"

namespace orvandel {
namespace {
EditorWindowPtr current = 0;
}  // namespace

EditorWindowPtr CurrentEditorWindow() { return current; }
void SetCurrentEditorWindow(EditorWindowPtr window) { current = window; }

int32_t WindowShownSequence(EditorWindowPtr window) {
  return IsEditorWindow(window) ? EditorWindowShownSequence(window) : -4;
}

}  // namespace orvandel
