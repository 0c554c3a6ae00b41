/*
 * Shifts a point by mapping a window's client origin into the target space and adding the result,
 * and converts a rectangle by mapping its two corners. The point conversions, scrolling and
 * invalidation use the current port and do nothing when its window or DC is 0.
 */
#include "platform/port_coordinates.h"

#include "host/gdi.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/drawing_port.h"

namespace orvandel {

void ScrollPortRect(const host::RECT& rect, int dx, int dy, host::HRGN region) {
  if (!Port().dc) return;
  host::ScrollDC(Port().dc, static_cast<int16_t>(dx), static_cast<int16_t>(dy), &rect, &rect, region, nullptr);
}

void ScrollPortRectTo(const PortScrollRecord& record) {
  // The shift is the new corner minus the old: left 10 moved to x 25 scrolls by 15. With region 0
  // the uncovered area is not reported.
  ScrollPortRect(record.rect, record.to.x - record.rect.left, record.to.y - record.rect.top, 0);
}

host::DWORD WindowScreenRect(host::HWND window, host::RECT* rect, bool frameRelative) {
  if (!rect) return 0;
  auto style = static_cast<host::DWORD>(host::GetWindowLongA(window, host::GWL_STYLE));
  host::GetClientRect(window, rect);
  host::POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  // A target of 0 means the screen to MapWindowPoints, so a window without WS_CHILD gets screen
  // coordinates even when frameRelative is set.
  host::HWND to = (frameRelative && (style & host::WS_CHILD)) ? host::GetParent(window) : 0;
  host::MapWindowPoints(window, to, corners, 2);
  *rect = host::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return style;
}

void PortToFrameClient(int16_t point[2]) {
  host::HWND window = Port().window;
  if (!window) return;
  host::POINT origin{0, 0};
  host::MapWindowPoints(window, host::GetParent(window), &origin, 1);
  // The sum is cut to 16 bits, as the caller's point holds int16_t values.
  point[0] = static_cast<int16_t>(point[0] + origin.x);
  point[1] = static_cast<int16_t>(point[1] + origin.y);
}

void WindowToScreen(int16_t point[2]) {
  host::HWND window = Port().window;
  if (!window) return;
  host::POINT origin{0, 0};
  host::ClientToScreen(window, &origin);
  point[0] = static_cast<int16_t>(point[0] + origin.x);
  point[1] = static_cast<int16_t>(point[1] + origin.y);
}

void InvalidateWindowRect(const host::RECT& rect) {
  if (Port().window) host::InvalidateRect(Port().window, &rect, host::FALSE);
}

}  // namespace orvandel
