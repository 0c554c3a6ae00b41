// The fields of an `EditorWindow` record the form walker reads and writes:
// the container head at its start (flags word and box).
//
// These few accessors keep the record out of the walker; they read it
// through its view.  A null record reads as zeros and ignores writes.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

uint16_t WindowItemFlags(EditorWindowPtr window);
void SetWindowItemFlags(EditorWindowPtr window, uint16_t flags);

struct WindowItemBox {
  int16_t x = 0, y = 0, w = 0, h = 0;
};
WindowItemBox WindowItemBoxOf(EditorWindowPtr window);
void SetWindowItemSize(EditorWindowPtr window, int16_t w, int16_t h);

}  // namespace orvandel
