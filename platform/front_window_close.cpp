/*
 * Looks for a window by trying its sources in falling priority and posts WM_CLOSE to the first
 * usable one. Posting returns at once, so the window handles its close later from the message loop
 * and not inside the caller. Each handle is tested with IsWindow, so a stale one lets the search
 * go on.
 */
#include "platform/front_window_close.h"

#include "host/user/activation.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/alerts.h"
#include "platform/frame_handles.h"
#include "platform/interface_hooks.h"

namespace orvandel {
namespace {

// The window a modal dialog shows: the active window while one is open,
// when it is not the frame.
host::HWND ModalWindow() {
  if (!ModalDialogOpen()) return 0;
  host::HWND active = host::GetActiveWindow();
  // With the frame active this answers 0, so the search moves on even though a dialog is open.
  return active && active != FrameWindow() && host::IsWindow(active) ? active : 0;
}

host::HWND WindowToClose() {
  if (host::HWND modal = ModalWindow()) return modal;
  if (host::HWND current = InterfaceHooksTable().currentWindowHandle(); current && host::IsWindow(current)) {
    return current;
  }
  if (host::HWND capture = host::GetCapture(); capture && host::IsWindow(capture)) return capture;
  if (host::HWND client = MdiClientWindow(); client && host::IsWindow(client)) {
    auto child = static_cast<host::HWND>(host::SendMessageA(client, host::WM_MDIGETACTIVE, 0, 0));
    if (child && host::IsWindow(child)) return child;
  }
  return 0;
}

}  // namespace

int CloseFrontWindow() {
  host::HWND window = WindowToClose();
  if (!window) return 0;
  host::PostMessageA(window, host::WM_CLOSE, 0, 0);
  return 1;
}

}  // namespace orvandel
