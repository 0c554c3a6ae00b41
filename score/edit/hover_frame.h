// The hover frame of a score window: the box around the object under the
// mouse, in document coordinates (the scroll position included), drawn by
// inverting it so that showing and hiding restore the pixels exactly; and
// the window's hovered event.  Kept with the window (its native state).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

struct HoverFrame {
  int32_t x = 0, y = 0;
  int32_t width = 0;  // negative while hidden, 0 when there is none
  int32_t height = 0;
  int32_t hoveredEvent = -1;  // -1 none
};
// The window's frame (a frame without a box for a window that has none).
HoverFrame HoverFrameOf(EditorWindowPtr window);

// Stores the box (window content pixels) of the window being walked (else
// the current score window) in document coordinates, hidden, and forgets
// the hovered event.
void SetHoverFrame(int x, int y, int w, int h);
// Inverts a hidden frame once in the window's content and makes it shown.
void ShowHoverFrame(EditorWindowPtr window);
// Inverts a shown frame again and makes it hidden.
void HideHoverFrame(EditorWindowPtr window);
// Hides the frame and forgets its box.
void ClearHoverFrame(EditorWindowPtr window);

void SetHoveredEvent(EditorWindowPtr window, int32_t event);

}  // namespace orvandel
