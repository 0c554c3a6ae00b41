#include "forms/frame_editor_calls.h"

#include <algorithm>

#include "editors/arrange/outline_drag.h"
#include "editors/common/window_views.h"
#include "editors/common/zoom.h"
#include "editors/event_list/event_list_display.h"
#include "forms/editor_frame.h"
#include "forms/item_drawing.h"
#include "platform/editor_services.h"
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
  ShowParentFolder(window);
}
int GoToParentFolderCalls() { return EditorCallsS().parentFolder; }
int DragOutlineOffset(int y) { return DragOutlineOffset(Input().mouseX, y).dy; }
ZoomRange VerticalZoomRange(uint16_t type) {
  const ZoomStepRange range = VerticalZoomSteps(type);
  return {range.least, range.most};
}

void ListScrollLimits(EditorWindowPtr window) { ApplyListScrollLimits(window); }
void ResetFrameEditorCallsForTesting() { EditorCallsS() = EditorCalls{}; }

}  // namespace orvandel
