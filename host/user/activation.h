// Activation, keyboard focus and mouse capture.
//
// One top-level window is active while the program is in the foreground;
// the focus is the active window or one of its descendants.  Activation
// sends WM_NCACTIVATE and WM_ACTIVATE to the window losing it and to the one
// gaining it (WM_ACTIVATEAPP to every top-level window when the program as
// a whole comes to the front or goes to the back); the focus change sends
// WM_KILLFOCUS then WM_SETFOCUS; a capture change sends WM_CAPTURECHANGED to
// the window losing the capture.
#pragma once

#include "host/types.h"

namespace host {

HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetCapture();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();

// Whether the program is in the foreground (WM_ACTIVATEAPP state).
bool IsAppActive();
// Sends the program to the background (deactivating its active window) or
// brings it back, with WM_ACTIVATEAPP to every top-level window.
void SetAppActive(bool active);

}  // namespace host
