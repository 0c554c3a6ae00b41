// ENTRY POINTS: see frame_editor_calls.h.
#include "forms/frame_editor_calls.h"

#include <algorithm>

#include "forms/editor_frame.h"
#include "forms/item_drawing.h"
#include "platform/editor_services.h"

namespace orvandel {
namespace {

struct EditorCalls {
  int parentFolder = 0;
  int dragMovement = 0;
  int zoomSteps = 0;
};

EditorCalls& EditorCallsS() {
  static EditorCalls calls;
  return calls;
}

}  // namespace

void GoToParentFolder(EditorWindowPtr) { ++EditorCallsS().parentFolder; }
int GoToParentFolderCalls() { return EditorCallsS().parentFolder; }
int DragOutlineOffset(int) { return EditorCallsS().dragMovement; }
void SetDragOutlineOffsetForTesting(int movement) { EditorCallsS().dragMovement = movement; }
ZoomRange VerticalZoomRange(uint16_t type) {
  switch (type) {
    case 5: case 7: case 4111: case 4114: case 4115: return {0, 2};
    case 30: case 156: case 8321: case 8331: return {0, 9};
    case 4182: return {0, 64};
    case 8225: return {0, 3};
    case 28738: return {5, 12};
    case 28744: return {0, 10};
    default: return {0, 30};
  }
}

void ZoomWindowStep(EditorWindowPtr window, int step, int axes) {
  EditorFrameRef w(window);
  if (!w.IsRecord() || step == 0) return;
  ++EditorCallsS().zoomSteps;
  if (axes & 1) ZoomStep(window, -step);
  if (axes & 2) {
    const ZoomRange range = VerticalZoomRange(w.Type());
    const int zoom = std::clamp(static_cast<int>(w.ZoomV()) + step, range.least, range.most);
    if (zoom != w.ZoomV()) {
      w.SetZoomV(static_cast<uint8_t>(zoom));
      w.SetHThumb(0);
      w.SetVThumb(0);
      const uint16_t saved = RedrawParts();
      RedrawParts() = 0x2307;
      RedrawWindowFrame(window);
      RedrawParts() = saved;
    }
  }
}
int ZoomWindowStepCalls() { return EditorCallsS().zoomSteps; }

void ListScrollLimits(EditorWindowPtr) {}
void ResetFrameEditorCallsForTesting() { EditorCallsS() = EditorCalls{}; }

}  // namespace orvandel
