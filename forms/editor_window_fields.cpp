#include "forms/editor_window_fields.h"

#include "host/mem/bytes.h"

namespace orvandel {

uint16_t WindowItemFlags(EditorWindowPtr window) { return window ? host::Load16(window, kEwKind) : 0; }

void SetWindowItemFlags(EditorWindowPtr window, uint16_t flags) {
  if (window) host::Store16(window, kEwKind, flags);
}

WindowItemBox WindowItemBoxOf(EditorWindowPtr window) {
  if (!window) return {};
  return WindowItemBox{host::LoadS16(window, kEwBoxX), host::LoadS16(window, kEwBoxY),
                       host::LoadS16(window, kEwWidth), host::LoadS16(window, kEwHeight)};
}

void SetWindowItemSize(EditorWindowPtr window, int16_t w, int16_t h) {
  if (!window) return;
  host::Store16(window, kEwWidth, static_cast<uint16_t>(w));
  host::Store16(window, kEwHeight, static_cast<uint16_t>(h));
}

}  // namespace orvandel
