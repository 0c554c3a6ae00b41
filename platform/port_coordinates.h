// Scrolling of port rectangles and the conversions between the port
// window's client pixels, the frame's MDI client and the screen.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

// Scrolls the rectangle of the port's DC by dx, dy (16-bit), clipped to the
// same rectangle, collecting the uncovered area in the region.
void ScrollPortRect(const host::RECT& rect, int dx, int dy, host::HRGN region);
// A rectangle followed by the new place of its top-left corner.
struct PortScrollRecord {
  host::RECT rect;
  host::POINT to;
};
void ScrollPortRectTo(const PortScrollRecord& record);
// The window's client rectangle in screen coordinates; with frame-relative
// set and a child window, in client coordinates of its MDI client.  Answers
// the window's style.
host::DWORD WindowScreenRect(host::HWND window, host::RECT* rect, bool frameRelative);
// Adds the current window's client origin in MDI client coordinates.
void PortToFrameClient(int16_t point[2]);
// Adds the current window's client origin in screen coordinates; nothing
// when no window is current.
void WindowToScreen(int16_t point[2]);
// Invalidates the rectangle of the current window without erasing.
void InvalidateWindowRect(const host::RECT& rect);

}  // namespace orvandel
