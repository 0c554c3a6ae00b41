/*
 * Reads single fields of a window record by address, answering a fixed value instead when the
 * address names no record.
 */
#include "platform/editor_window_record.h"

namespace orvandel {

bool IsEditorWindow(EditorWindowPtr window) { return EditorWindowRef(window).IsRecord(); }

uint16_t EditorWindowType(EditorWindowPtr window) {
  EditorWindowRef w(window);
  return w.IsRecord() ? w.Type() : 0;
}

int16_t EditorWindowShownSequence(EditorWindowPtr window) {
  EditorWindowRef w(window);
  return w.IsRecord() ? w.Sequence() : -1;
}

int32_t EditorWindowSeq(EditorWindowPtr window) {
  // For no record the type is 0, which lacks the bit, so that case also answers -1.
  if (!(EditorWindowType(window) & kWindowTypeOneSequence)) return -1;
  return EditorWindowShownSequence(window);
}

uint8_t EditorWindowViewByte(EditorWindowPtr window, int index) {
  EditorWindowRef w(window);
  if (index < 1 || index > 4 || !w.IsRecord()) return 0;
  return w.ViewByte(index);
}

}  // namespace orvandel
