/*
 * Answers multi-monitor queries through the host's own entries or, where those are not usable, as
 * if the screen were the only monitor. Each MM function asks Present first, which triggers the
 * lookup on first use, so callers need no set-up call. MonitorEntryState holds the outcome of the
 * lookup and also the work area last computed, which MonitorWorkArea hands out. CountPortMonitors
 * passes its results through a second static, Lowest, because its callback cannot receive a
 * pointer.
 */
#include "platform/monitor_functions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/gdi.h"
#include "host/user/metrics.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

struct MonitorEntries {
  bool looked = false;
  bool present = false;
  host::RECT workArea{};
};

MonitorEntries& MonitorEntryState() {
  static MonitorEntries entries;
  return entries;
}

bool Present() {
  LoadMonitorFunctions();
  return MonitorEntryState().present;
}

int ScreenWidth() { return host::GetSystemMetrics(host::SM_CXSCREEN); }
int ScreenHeight() { return host::GetSystemMetrics(host::SM_CYSCREEN); }

// With a default flag (primary 1, nearest 2) the single monitor is the answer wherever the
// rectangle lies. Without one the rectangle must reach into the screen: on a screen 1920 wide, a
// left edge of 1920 is already outside.
host::HMONITOR StandInFromRect(const host::RECT& r, host::DWORD flags) {
  if (flags & 3) return kPseudoMonitor;
  bool reaches = r.right > 0 && r.bottom > 0 && r.left < ScreenWidth() && r.top < ScreenHeight();
  return reaches ? kPseudoMonitor : 0;
}

struct LowestDepth {
  // Above any real bits-per-pixel value, so the first depth read replaces it.
  int depth = 256;
  int count = 0;
};

// The enumeration's result (a 32-bit lParam cannot carry a pointer; the
// enumeration runs on the user-interface thread only).
LowestDepth& Lowest() {
  static LowestDepth lowest;
  return lowest;
}

host::BOOL CountMonitor(host::HMONITOR, host::HDC monitorDc, host::RECT*, host::LPARAM) {
  // A monitor without a DC or a reported depth still counts but leaves the minimum alone.
  int bits = monitorDc ? host::GetDeviceCaps(monitorDc, host::BITSPIXEL) : 0;
  if (bits > 0) Lowest().depth = std::min(Lowest().depth, bits);
  ++Lowest().count;
  return host::TRUE;
}

}  // namespace

bool LoadMonitorFunctions() {
  MonitorEntries& e = MonitorEntryState();
  if (e.looked) return e.present;
  e.looked = true;
  static constexpr const char* kNames[] = {"GetSystemMetrics", "MonitorFromWindow", "MonitorFromRect",
                                           "MonitorFromPoint", "EnumDisplayMonitors", "GetMonitorInfoA"};
  bool all = true;
  for (const char* name : kNames) all = all && host::IsUserEntryExported(name);
  e.present = all && host::GetSystemMetrics(host::SM_CXVIRTUALSCREEN) >= ScreenWidth() &&
              host::GetSystemMetrics(host::SM_CYVIRTUALSCREEN) >= ScreenHeight();
  return e.present;
}

int GetSystemMetricsMM(int index) {
  if (Present()) return host::GetSystemMetrics(index);
  switch (index) {
    case host::SM_XVIRTUALSCREEN:
    case host::SM_YVIRTUALSCREEN: return 0;
    case host::SM_CXVIRTUALSCREEN: return ScreenWidth();
    case host::SM_CYVIRTUALSCREEN: return ScreenHeight();
    case host::SM_CMONITORS:
    case host::SM_SAMEDISPLAYFORMAT: return 1;
    default: return host::GetSystemMetrics(index);
  }
}

host::HMONITOR MonitorFromRectMM(const host::RECT* rect, host::DWORD flags) {
  if (Present()) return host::MonitorFromRect(rect, flags);
  if (!rect) return (flags & 3) ? kPseudoMonitor : 0;
  return StandInFromRect(*rect, flags);
}

host::HMONITOR MonitorFromWindowMM(host::HWND window, host::DWORD flags) {
  if (Present()) return host::MonitorFromWindow(window, flags);
  // A default flag settles the answer without the window's rectangle, so even an invalid window
  // gets the handle here.
  if (flags & 3) return kPseudoMonitor;
  host::RECT r{};
  if (!host::GetWindowRect(window, &r)) return 0;
  return StandInFromRect(r, flags);
}

host::BOOL GetMonitorInfoMM(host::HMONITOR monitor, host::MONITORINFO* info) {
  if (!info) return host::FALSE;
  if (Present()) {
    if (!host::GetMonitorInfoA(monitor, info)) return host::FALSE;
    // Only the larger record has room for the name. It is built from the handle's low byte,
    // replacing what the host wrote: a handle ending in 0x02 gives \\.\DISPLAY2.
    if (info->cbSize >= kMonitorInfoExSize) {
      char* device = reinterpret_cast<MonitorInfoEx*>(info)->device;
      std::memset(device, 0, 32);
      std::snprintf(device, 32, "\\\\.\\DISPLAY%u", static_cast<unsigned>(monitor & 0xFF));
    }
    return host::TRUE;
  }
  if (monitor != kPseudoMonitor || info->cbSize < kMonitorInfoSize) return host::FALSE;
  info->rcMonitor = host::RECT{0, 0, ScreenWidth(), ScreenHeight()};
  host::SystemParametersInfoA(host::SPI_GETWORKAREA, 0, &info->rcWork, 0);
  info->dwFlags = host::MONITORINFOF_PRIMARY;
  if (info->cbSize > 71) {
    char* device = reinterpret_cast<MonitorInfoEx*>(info)->device;
    std::memset(device, 0, 32);
    std::memcpy(device, "DISPLAY", 7);
  }
  return host::TRUE;
}

host::BOOL EnumDisplayMonitorsMM(host::HDC dc, const host::RECT* rect, host::MONITORENUMPROC callback,
                                 host::LPARAM data) {
  if (Present()) return host::EnumDisplayMonitors(dc, rect, callback, data);
  if (!callback) return host::FALSE;
  host::RECT r{0, 0, ScreenWidth(), ScreenHeight()};
  if (dc) {
    host::HWND window = host::WindowFromDC(dc);
    host::RECT box{};
    // Nothing of the DC is visible, so the enumeration succeeds without calling the callback.
    if (!window || host::GetClipBox(dc, &box) == host::NULLREGION || host::IsRectEmpty(&box)) return host::TRUE;
    host::POINT origin{0, 0};
    host::ClientToScreen(window, &origin);
    // The clip box is relative to the window's client area; it is moved by the client origin
    // before it is cut against the screen rectangle.
    host::OffsetRect(&box, origin.x, origin.y);
    host::IntersectRect(&r, &r, &box);
  }
  if (rect) host::IntersectRect(&r, &r, rect);
  if (host::IsRectEmpty(&r)) return host::TRUE;
  callback(kPseudoMonitor, dc, &r, data);
  return host::TRUE;
}

host::RECT MonitorWorkAreaForRect(const host::RECT& rect) {
  host::MONITORINFO info{};
  info.cbSize = kMonitorInfoSize;
  host::HMONITOR m = MonitorFromRectMM(&rect, host::MONITOR_DEFAULTTONULL);
  if (!m || !GetMonitorInfoMM(m, &info)) {
    m = MonitorFromRectMM(&rect, host::MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoMM(m, &info)) host::SystemParametersInfoA(host::SPI_GETWORKAREA, 0, &info.rcWork, 0);
  }
  MonitorEntryState().workArea = info.rcWork;
  return info.rcWork;
}

host::RECT MonitorRectForPoint(int x, int y) { return MonitorWorkAreaForRect(host::RECT{x, y, x + 4, y + 4}); }

const host::RECT& MonitorWorkArea() { return MonitorEntryState().workArea; }

int16_t CountPortMonitors(host::HWND window) {
  if (!window) return 0;
  if (GetSystemMetricsMM(host::SM_SAMEDISPLAYFORMAT)) return 1;
  // The static keeps the previous run's result and must be cleared first. Two monitors of 32 and
  // 16 bits then give depth 16 and count 2.
  Lowest() = LowestDepth{};
  EnumDisplayMonitorsMM(Port().dc, nullptr, &CountMonitor, 0);
  Port().colorDepth = static_cast<int16_t>(Lowest().depth);
  return static_cast<int16_t>(Lowest().count);
}

// Clears the stored work area as well as the lookup.
void ResetMonitorFunctionsForTesting() { MonitorEntryState() = MonitorEntries{}; }

}  // namespace orvandel
