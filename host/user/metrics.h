// Fixed frame metrics, the virtual screen and its monitors.
//
// The metrics are fixed numbers of the host's own plain style, so window
// sizes are the same on every machine.  The screen is a set of virtual
// monitors (default one 1280 x 1024 monitor); tests and the automation
// replace the set with SetVirtualMonitors.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"
#include "host/user/structs.h"

namespace host {

struct VirtualMonitor {
  RECT rect;  // screen coordinates; the primary monitor's top-left is (0, 0)
  RECT work;  // its work area (empty: the whole monitor)
  bool primary = false;
  int bitsPixel = 0;  // the monitor's colour depth; 0: the display's (SetDisplayBitsPixel)
};

// Replaces the monitors (the first one marked primary, else the first one,
// is the primary monitor).  An empty list restores the default.
void SetVirtualMonitors(const std::vector<VirtualMonitor>& monitors);
std::vector<VirtualMonitor> VirtualMonitors();
RECT VirtualScreenRect();  // the union of every monitor

int GetSystemMetrics(int index);
BOOL SystemParametersInfoA(UINT action, UINT param, void* pvParam, UINT winIni);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// The thickness of a window's frame on each side, by its styles (what
// AdjustWindowRectEx adds), without caption or menu.
RECT FrameInsets(DWORD style, DWORD exStyle);

HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
// With a DC, only the monitors under the DC's clip box (in screen
// coordinates) are reported, each rectangle in the DC's coordinates, and the
// callback's DC is an information context of that monitor's depth (deleted
// after the callback); without one the rectangles are screen coordinates and
// the callback's DC is 0.  A DC of no window reports the whole screen.
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);
// The colour depth of a monitor (bits per pixel), 0 for no monitor.
int MonitorBitsPixel(HMONITOR monitor);
// The multi-monitor entries of the window layer (GetSystemMetrics,
// MonitorFromWindow, MonitorFromRect, MonitorFromPoint, EnumDisplayMonitors,
// GetMonitorInfoA) as a program finds them by name at run time: an older
// window layer lacks them.  Tests hide them to run the program's stand-ins.
bool IsUserEntryExported(const char* name);
void SetMultiMonitorEntriesHidden(bool hidden);


}  // namespace host
