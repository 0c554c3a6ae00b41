/*
 * Forwards the frame's requests to the routines in the form layer's hook table, adding the mouse's
 * x for an outline drag. Only the parent-folder request keeps state, a counter raised before its
 * hook runs.
 */
#include "forms/frame_editor_calls.h"

#include <algorithm>

#include "forms/form_layer_hooks.h"
#include "forms/mouse_input.h"

namespace orvandel {
namespace {

struct EditorCalls {
  int parentFolder = 0;
};

EditorCalls& EditorCallsS() {
  static EditorCalls calls;
  return calls;
}

}  // namespace

void GoToParentFolder(EditorWindowPtr window) {
  ++EditorCallsS().parentFolder;
  FormLayerHooksTable().showParentFolder(window);
}
int GoToParentFolderCalls() { return EditorCallsS().parentFolder; }
int DragOutlineOffset(int y) { return FormLayerHooksTable().dragOutlineOffset(Input().mouseX, y); }
ZoomRange VerticalZoomRange(uint16_t type) { return FormLayerHooksTable().verticalZoomRange(type); }

void ListScrollLimits(EditorWindowPtr window) { FormLayerHooksTable().applyListScrollLimits(window); }
// Assigning a fresh record sets the count back to zero.
void ResetFrameEditorCallsForTesting() { EditorCallsS() = EditorCalls{}; }

}  // namespace orvandel
