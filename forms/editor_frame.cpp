// ENTRY POINT: see editor_frame.h.
#include "forms/editor_frame.h"

#include "forms/editor_window_fields.h"
#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"

namespace orvandel {

int WindowObjectRecursion(SpecItem* item, int x, int y, DataPtr) {
  EditorWindowPtr window = As<WindowObjectItem>(item)->window;
  WalkContext& w = Walk();
  w.currentWindow = window;
  w.currentContainer = item;
  w.objectX = static_cast<int16_t>(x);
  w.objectY = static_cast<int16_t>(y);
  if (w.drawing && (WindowItemFlags(window) & kItemDisabled) == kItemDisabled) OrGreyPattern(x, y, w.w, w.h);
  return 0;
}

const SpecItem* EditorFrameScrollBarItem() { return nullptr; }

}  // namespace orvandel
