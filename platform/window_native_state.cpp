/*
 * Looks up native state and owner handles through the interface hook table; a mark records both
 * window and owner, so it can tell when they part.
 */
#include "platform/window_native_state.h"

#include "platform/interface_hooks.h"

namespace orvandel {

WindowNativeState* NativeStateOf(EditorWindowPtr window) { return InterfaceHooksTable().nativeStateOf(window); }

namespace {

uint32_t OwnerOf(EditorWindowPtr window) { return InterfaceHooksTable().editorWindowOwner(window); }

}  // namespace

void EditorWindowMark::Set(EditorWindowPtr window) {
  window_ = window;
  owner_ = window ? OwnerOf(window) : 0;
}

EditorWindowPtr EditorWindowMark::Get() const {
  // A reused address has another owner handle, so the mark reads 0.
  if (!window_ || OwnerOf(window_) != owner_) return 0;
  return window_;
}

}  // namespace orvandel
