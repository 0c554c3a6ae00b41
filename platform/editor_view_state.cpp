/*
 * Stores side column widths with the toolbox allowance added, and keeps one shared tool number
 * that callers change by reference.
 */
#include "platform/editor_view_state.h"

namespace orvandel {

void SetLeftHeaderWidth(EditorWindowPtr window, int width) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  // With bit 0x1000, 100 is stored as 108, while 0 stays 0.
  if (width != 0 && (w.Type() & kWindowTypeToolbar)) width += kToolboxColumnExtra;
  w.SetLeftHeaderWidth(static_cast<int16_t>(width));
}

int& ToolUnderMouse() {
  static int tool = 0;
  return tool;
}

}  // namespace orvandel
