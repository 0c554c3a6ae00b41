#include "platform/editor_window_record.h"

#include "host/mem/bytes.h"

namespace orvandel {

bool IsEditorWindow(EditorWindowPtr window) {
  if (window < host::kSpaceStart || window > host::kSpaceEnd - kEditorWindowSize) return false;
  return (host::Load8(window, kEwKind) & kEditorWindowKindMask) == kEditorWindowKindLive;
}

uint16_t EditorWindowType(EditorWindowPtr window) {
  return IsEditorWindow(window) ? host::Load16(window, kEwType) : 0;
}

int16_t EditorWindowShownSequence(EditorWindowPtr window) {
  return IsEditorWindow(window) ? host::LoadS16(window, kEwSequence) : -1;
}

int32_t EditorWindowSeq(EditorWindowPtr window) {
  if (!(EditorWindowType(window) & kWindowTypeOneSequence)) return -1;
  return EditorWindowShownSequence(window);
}

uint8_t EditorWindowViewByte(EditorWindowPtr window, int index) {
  if (index < 1 || index > 4 || !IsEditorWindow(window)) return 0;
  return host::Load8(window, kEwViewBytes + static_cast<uint32_t>(index - 1));
}

}  // namespace orvandel
