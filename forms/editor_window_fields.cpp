/*
 * Reads and writes the flags word and box of a window record through a temporary EditorWindowRef
 * view, testing the pointer first so that a null window gives zeros and drops writes.
 */
#include "forms/editor_window_fields.h"

namespace orvandel {

uint16_t WindowItemFlags(EditorWindowPtr window) { return window ? EditorWindowRef(window).ItemFlags() : 0; }

void SetWindowItemFlags(EditorWindowPtr window, uint16_t flags) {
  if (window) EditorWindowRef(window).SetItemFlags(flags);
}

WindowItemBox WindowItemBoxOf(EditorWindowPtr window) {
  if (!window) return {};
  const EditorWindowRef w(window);
  return WindowItemBox{w.BoxX(), w.BoxY(), w.Width(), w.Height()};
}

void SetWindowItemSize(EditorWindowPtr window, int16_t w, int16_t h) {
  if (!window) return;
  EditorWindowRef(window).SetWidth(w);
  EditorWindowRef(window).SetHeight(h);
}

}  // namespace orvandel
