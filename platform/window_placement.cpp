/*
 * Moves rectangles back onto the monitors, reports the current window's origin, and copies window
 * placements to and from a layout record. Saving and restoring both resolve their target first: a
 * null record means the frame, and a record that is no longer live yields no window, so nothing
 * happens. The last origin computed is kept for when there is no current window to measure.
 */
#include "platform/window_placement.h"

#include <vector>

#include "host/user/metrics.h"
#include "host/user/window_calls.h"
#include "platform/frame_window.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

host::POINT lastOrigin{};

bool Inside(const host::RECT& r, const host::RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

host::HWND PlacedWindow(WindowRecord* record) {
  if (!record) return FrameWindow();
  return IsLiveWindowRecord(record) ? record->window : 0;
}

}  // namespace

void KeepRectOnScreen(host::RECT* rect) {
  if (!rect) return;
  std::vector<host::VirtualMonitor> monitors = host::VirtualMonitors();
  host::RECT screen = host::VirtualScreenRect();
  for (const auto& m : monitors) {
    // A monitor that reports an empty work area counts with its full rectangle.
    host::RECT work = host::IsRectEmpty(&m.work) ? m.rect : m.work;
    if (Inside(*rect, work)) return;
  }
  // Inside the union of the monitors: every corner on some monitor.
  auto onSome = [&](int x, int y) {
    for (const auto& m : monitors) {
      if (x >= m.rect.left && x < m.rect.right && y >= m.rect.top && y < m.rect.bottom) return true;
    }
    return false;
  };
  // Right and bottom are exclusive, hence the -1. A window spanning two adjacent monitors passes
  // here and stays put, though no single work area holds it.
  if (rect->right > rect->left && rect->bottom > rect->top && onSome(rect->left, rect->top) &&
      onSome(rect->right - 1, rect->top) && onSome(rect->left, rect->bottom - 1) &&
      onSome(rect->right - 1, rect->bottom - 1)) {
    return;
  }
  host::RECT area = screen;
  // With flag 0 a rectangle touching no monitor gets none, and the whole virtual screen stays the
  // limit.
  host::HMONITOR monitor = host::MonitorFromRect(rect, 0);
  host::MONITORINFO info{};
  if (monitor && host::GetMonitorInfoA(monitor, &info)) area = info.rcWork;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  // Bottom goes before top, so the top edge wins when the height does not fit. With an area of 0
  // to 1000, 900..1100 becomes 800..1000, while 0..1200 becomes -200..1000, then 0..1200, and is
  // cut to 0..1000.
  if (rect->bottom > area.bottom) {
    rect->top = area.bottom - height;
    rect->bottom = area.bottom;
  }
  if (rect->top < area.top) {
    rect->top = area.top;
    rect->bottom = area.top + height;
    if (rect->bottom > area.bottom) rect->bottom = area.bottom;
  }
  if (rect->right > area.right) {
    rect->left = area.right - width;
    rect->right = area.right;
  }
  if (rect->left < area.left) {
    rect->left = area.left;
    rect->right = area.left + width;
    if (rect->right > area.right) rect->right = area.right;
  }
}

host::POINT WindowOrigin() {
  WindowRecord* r = CurrentWindowRecord();
  host::POINT p{0, 0};
  if (!IsLiveWindowRecord(r) || !r->window) return lastOrigin;
  host::ClientToScreen(r->window, &p);
  // MDI children are measured in the MDI client's coordinates, popups in screen coordinates.
  if (IsMdiChildWindow(r)) {
    if (host::HWND client = MdiClientWindow()) host::ScreenToClient(client, &p);
  }
  lastOrigin = p;
  return p;
}

host::POINT LastWindowOrigin() { return lastOrigin; }

void SaveWindowPlacement(WindowRecord* record, WindowPlacementFields* layout) {
  host::HWND hwnd = PlacedWindow(record);
  if (!layout || !hwnd || !host::IsWindow(hwnd)) return;
  host::WINDOWPLACEMENT placement{};
  if (!host::GetWindowPlacement(hwnd, &placement)) return;
  // Only the frame's normal rectangle is stored, as origin and size; for other windows these four
  // fields stay untouched.
  if (!record) {
    const host::RECT& n = placement.rcNormalPosition;
    layout->x = static_cast<int16_t>(n.left);
    layout->y = static_cast<int16_t>(n.top);
    layout->width = static_cast<int16_t>(n.right - n.left);
    layout->height = static_cast<int16_t>(n.bottom - n.top);
  }
  layout->minPosition = placement.ptMinPosition;
  layout->maxPosition = placement.ptMaxPosition;
  layout->showState = placement.showCmd;
}

void RestoreWindowPlacement(WindowRecord* record, const WindowPlacementFields& layout) {
  host::HWND hwnd = PlacedWindow(record);
  if (!hwnd || !host::IsWindow(hwnd)) return;
  host::WINDOWPLACEMENT placement{};
  if (!host::GetWindowPlacement(hwnd, &placement)) return;
  if (!record) {
    placement.rcNormalPosition =
        host::RECT{layout.x, layout.y, layout.x + layout.width, layout.y + layout.height};
  }
  placement.ptMinPosition = layout.minPosition;
  placement.ptMaxPosition = layout.maxPosition;
  placement.showCmd = layout.showState;
  // Without this flag the minimized position set above would be ignored.
  placement.flags = host::WPF_SETMINPOSITION;
  host::SetWindowPlacement(hwnd, &placement);
}

}  // namespace orvandel
