// The window procedures of document (MDI child) and floating windows, and
// the mouse-wheel messages.
//
// ENTRY POINT.  The child-window work replaces this with the procedures
// that route every message to the window record's handlers and the wheel
// handling.  What is here registers the classes' procedures with the
// platform's defaults and the wheel messages.
#pragma once

#include "host/types.h"

namespace orvandel {

host::LRESULT MdiChildWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
host::LRESULT FloatingWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
// Registers the wheel messages; answers the wheel-roll message.
host::UINT RegisterWheelMessages();
host::UINT WheelRollMessage();

}  // namespace orvandel
