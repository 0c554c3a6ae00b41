// The multi-monitor calls of the drawing layer.  The window layer's
// multi-monitor entries are looked up by name once per run; they are used
// only when all six exist and the virtual screen is at least as large as
// the primary screen.  Otherwise stand-ins answer for one primary monitor
// (handle 0x42) the size of the screen.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "host/user/structs.h"

namespace orvandel {

inline constexpr host::HMONITOR kPseudoMonitor = 0x42;

// MONITORINFO with the device name (72 bytes on the platform).
struct MonitorInfoEx {
  host::MONITORINFO info;
  char device[32];
};
inline constexpr host::DWORD kMonitorInfoSize = 40;
inline constexpr host::DWORD kMonitorInfoExSize = 72;

// Looks the entries up (once per run) and answers whether they are used.
bool LoadMonitorFunctions();
int GetSystemMetricsMM(int index);
host::HMONITOR MonitorFromRectMM(const host::RECT* rect, host::DWORD flags);
host::HMONITOR MonitorFromWindowMM(host::HWND window, host::DWORD flags);
// `info->cbSize` tells the record's size (kMonitorInfoSize or
// kMonitorInfoExSize); a MonitorInfoEx is passed through its `info` member.
host::BOOL GetMonitorInfoMM(host::HMONITOR monitor, host::MONITORINFO* info);
host::BOOL EnumDisplayMonitorsMM(host::HDC dc, const host::RECT* rect, host::MONITORENUMPROC callback,
                                 host::LPARAM data);

// The work area of the monitor the rectangle lies on, else of the primary
// monitor; also kept in the global rectangle dialog placement reads.
host::RECT MonitorWorkAreaForRect(const host::RECT& rect);
// The same for a 4 x 4 rectangle at the point.
host::RECT MonitorRectForPoint(int x, int y);
// The rectangle the last of the two above stored.
const host::RECT& MonitorWorkArea();
// 1 at once when every monitor has one display format; else the number of
// monitors under the current port's DC, the port's colour depth set to the
// smallest depth among them; 0 without a window.
int16_t CountPortMonitors(host::HWND window);

// Tests: forget the lookup, so the next LoadMonitorFunctions looks again.
void ResetMonitorFunctionsForTesting();

}  // namespace orvandel
