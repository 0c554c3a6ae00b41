// ENTRY POINT: see child_windows.h.
#include "platform/child_windows.h"

#include "host/user/mdi.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"

namespace orvandel {
namespace {
host::UINT wheelRoll = 0;
}  // namespace

host::LRESULT MdiChildWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  return host::DefMDIChildProcA(hwnd, message, wParam, lParam);
}

host::LRESULT FloatingWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  return host::DefWindowProcA(hwnd, message, wParam, lParam);
}

host::UINT RegisterWheelMessages() {
  wheelRoll = host::RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  host::RegisterWindowMessageA("MSH_WHEELSUPPORT_MSG");
  host::RegisterWindowMessageA("MSH_SCROLL_LINES_MSG");
  return wheelRoll;
}

host::UINT WheelRollMessage() { return wheelRoll; }

}  // namespace orvandel
