#include "platform/window_native_state.h"

#include "platform/window_manager.h"

namespace orvandel {

WindowNativeState* NativeStateOf(EditorWindowPtr window) {
  WindowRecord* record = OwnerOfEditorWindow(window);
  return record ? &record->native : nullptr;
}

namespace {

uint32_t OwnerOf(EditorWindowPtr window) {
  const WindowRecord* record = OwnerOfEditorWindow(window);
  return record ? record->objectHandle : 0;
}

}  // namespace

void EditorWindowMark::Set(EditorWindowPtr window) {
  window_ = window;
  owner_ = window ? OwnerOf(window) : 0;
}

EditorWindowPtr EditorWindowMark::Get() const {
  if (!window_ || OwnerOf(window_) != owner_) return 0;
  return window_;
}

}  // namespace orvandel
