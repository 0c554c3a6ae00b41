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
BOOL EnumDisplayMonitors(HDC dc, const RECT* clip, MONITORENUMPROC proc, LPARAM data);


}  // namespace host
