// The window procedures of document windows (MDI children of class
// "MdiChild") and floating windows (top-level windows of class "Dialog"),
// the subclassed MDI client, and the mouse wheel with its legacy driver's
// messages.
//
// The procedures turn messages into the handler slots of the window's
// `WindowRecord` (platform/window_manager.h) and handle directly the record
// binding, the drawn size box, palette messages, mouse moves and releases,
// system keys, the wheel, the moving-or-sizing flag and functions posted to
// a window.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "platform/window_manager.h"

namespace orvandel {

host::LRESULT MdiChildWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
host::LRESULT FloatingWindowProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
inline host::LRESULT MdiChildProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
  return MdiChildWindowProc(hwnd, message, wParam, lParam);
}
host::LRESULT MdiClientSubclassProc(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
// Subclasses the MDI client (its own procedure is kept for the messages the
// subclass passes on).
void SubclassMdiClient(host::HWND client);

// DefMDIChildProcA for windows with WS_CHILD, else DefWindowProcA.
host::LRESULT DefaultProcFor(host::HWND hwnd, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);

// ---- the wheel ------------------------------------------------------------------------
// Finds the legacy driver's window and registers its three messages; answers
// the roll message.
host::UINT RegisterWheelMessages();
host::UINT WheelRollMessage();
int WheelSupport();
int WheelScrollLines();
// The frame's handling of the roll message: sent to the active MDI child; 1
// when there is none.
host::LRESULT ForwardWheelRoll(host::WPARAM wParam, host::LPARAM lParam);
// Shift: nothing; Ctrl: whole notches of the accumulated delta to the zoom
// slot (the remainder kept); else the wheel slot.  Answers 1.
int HandleWheel(host::HWND hwnd, uint32_t keyState, int delta);
int AccumulatedZoomDelta();

// ---- functions posted to a window ---------------------------------------------------
struct PostedWindowFunction {
  WindowFunction function = nullptr;
  int32_t b = 0, c = 0;
};
// Posts WM_USER to the window; the procedure runs the function inside the
// window's context (CallWindowFunction).  False when nothing was posted.
bool PostToWindow(WindowRecord* record, WindowFunction function, int32_t b, int32_t c);

// ---- state ------------------------------------------------------------------------------
// The click counter and the last input kind (0 key or left or middle
// button, 1 right button release).
int ClickCounter();
int LastInputKind();
bool PaletteChanged();

// Tests.
void ResetChildWindowsForTesting();

}  // namespace orvandel
