#include "forms/mouse_input.h"

#include "forms/mouse_position.h"
#include "forms/walk_context.h"
#include "host/user/activation.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/tick_clock.h"
#include "platform/window_records.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

MousePollRoutine pollRoutine = nullptr;
MousePollObserver pollObserver = nullptr;

bool Down(int vk) { return (host::GetAsyncKeyState(vk) & 0x8000) != 0; }

bool IsButtonUp(host::UINT message) {
  return message == host::WM_LBUTTONUP || message == host::WM_RBUTTONUP || message == host::WM_MBUTTONUP;
}

bool IsDoubleClick(host::UINT message) {
  return message == host::WM_LBUTTONDBLCLK || message == host::WM_RBUTTONDBLCLK ||
         message == host::WM_MBUTTONDBLCLK;
}

void TakePosition(const host::MSG& msg) {
  Input().screenX = msg.pt.x;
  Input().screenY = msg.pt.y;
}

// Steps shared by both polls: buttons the asynchronous state reports up are
// cleared, the modifiers rebuilt, and Shift pressed alone counted.
void FinishPoll() {
  InputState& in = Input();
  if (!Down(host::VK_MBUTTON)) in.buttons &= static_cast<uint16_t>(~kButtonMiddle);
  if (!Down(host::VK_RBUTTON)) in.buttons &= static_cast<uint16_t>(~kButtonRight);
  if (!Down(host::VK_LBUTTON)) in.buttons &= static_cast<uint16_t>(~kButtonLeft);
  uint16_t m = in.modifiers & kModRightButton;
  if (Down(host::VK_SHIFT)) m |= kModShift;
  if (Down(host::VK_CONTROL)) m |= kModCtrl;
  if (Down(host::VK_MENU)) m |= kModAlt;
  in.modifiers = m;
  bool alone = m == kModShift;
  if (alone && !in.shiftAlone) ++in.shiftAloneCount;
  in.shiftAlone = alone;
}

bool AnyButtonHeld() { return Down(host::VK_LBUTTON) || Down(host::VK_RBUTTON) || Down(host::VK_MBUTTON); }

void DropKeyMessages(host::HWND window) {
  host::MSG key{};
  while (host::PeekMessageA(&key, window, host::WM_KEYDOWN, host::WM_KEYUP, host::PM_REMOVE)) {
  }
  while (host::PeekMessageA(&key, window, host::WM_SYSKEYDOWN, host::WM_SYSKEYUP, host::PM_REMOVE)) {
  }
}

}  // namespace

void MouseStateFromMessage(host::WPARAM keyWord, host::LPARAM lParam, bool moved, host::HWND window) {
  InputState& in = Input();
  if (window) UpdateMousePosition();
  in.keyWord = keyWord;
  in.modifiers &= kModAlt;
  if (keyWord & host::MK_CONTROL) in.modifiers |= kModCtrl;
  if (keyWord & host::MK_SHIFT) in.modifiers |= kModShift;
  in.buttons = 0;
  if (keyWord & host::MK_LBUTTON) in.buttons |= kButtonLeft;
  if (keyWord & host::MK_RBUTTON) {
    in.buttons |= kButtonRight;
    in.modifiers |= kModRightButton;
  }
  if (keyWord & host::MK_MBUTTON) in.buttons |= kButtonMiddle;
  if (in.buttons && Down(host::VK_MENU)) in.modifiers |= kModAlt;
  if (window && (window != in.lastWindow || lParam != in.lastLParam || moved)) {
    ++in.moved;
    in.lastWindow = window;
    in.lastLParam = lParam;
  } else {
    in.moved = 0;
  }
}

void MouseStateFromWindowMessage(host::HWND window, host::WPARAM keyWord, host::LPARAM lParam) {
  MouseStateFromMessage(keyWord, lParam, false, window);
}

bool IsButtonPressMessage(host::UINT message) {
  switch (message) {
    case host::WM_LBUTTONDOWN:
    case host::WM_RBUTTONDOWN:
    case host::WM_MBUTTONDOWN:
    case host::WM_LBUTTONDBLCLK:
    case host::WM_RBUTTONDBLCLK:
    case host::WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

int MouseButtons() {
  if (pollObserver) pollObserver();
  WalkContext saved;
  SaveWalkContext(&saved);
  if (PopupListCount() > 0) return 0;
  InputState& in = Input();
  if (pollRoutine) {
    pollRoutine(in);
    return in.buttons;
  }
  NoteInput();
  host::HWND window = Port().window ? Port().window : host::GetActiveWindow();
  if (!window) return 0;
  in.moved = 0;
  ++in.pollNesting;
  host::MSG msg{};
  if (in.buttons == 0 &&
      host::PeekMessageA(&msg, window, host::WM_MOUSEMOVE, host::WM_MBUTTONDBLCLK, host::PM_NOREMOVE) &&
      IsDoubleClick(msg.message)) {
    // A double click's second press after the release is a click of its
    // own: it stays queued for the message loop, so its dispatch runs with
    // its click count of 2.
  } else if (host::PeekMessageA(&msg, window, host::WM_MOUSEMOVE, host::WM_MBUTTONDBLCLK, host::PM_REMOVE)) {
    TakePosition(msg);
    if (IsButtonUp(msg.message)) host::DispatchMessageA(&msg);
    MouseStateFromMessage(msg.wParam, msg.lParam, false, msg.hwnd);
    DropKeyMessages(window);
  } else if (!host::WaitForPolledInput(window, host::WM_MOUSEMOVE, host::WM_MBUTTONDBLCLK)) {
    // In virtual time nothing more will come (the script has ended): the
    // buttons count as released, so the loop polling them ends.
    in.buttons = 0;
  } else {
    UpdateMousePosition();
  }
  --in.pollNesting;
  FinishPoll();
  RestoreWalkContext(saved);
  return in.buttons;
}

int WindowMouseButtonsOf(host::HWND window) {
  if (!window) return 0;
  host::MSG msg{};
  if (host::PeekMessageA(&msg, window, host::WM_MOUSEMOVE, host::WM_MBUTTONDBLCLK, host::PM_NOREMOVE)) {
    TakePosition(msg);
    MouseStateFromMessage(msg.wParam, msg.lParam, msg.message == host::WM_MOUSEMOVE, msg.hwnd);
  }
  FinishPoll();
  return Input().buttons;
}

int WindowMouseButtons(const WindowRecord* record) { return record ? WindowMouseButtonsOf(record->window) : 0; }

void FlushMouseMessages() {
  // Moves and releases of the click that ended go; a press already queued
  // is the next click's and stays, with everything after it.
  host::MSG msg{};
  while (host::PeekMessageA(&msg, 0, host::WM_MOUSEFIRST, host::WM_MOUSELAST, host::PM_NOREMOVE) &&
         !IsButtonPressMessage(msg.message)) {
    host::PeekMessageA(&msg, 0, host::WM_MOUSEFIRST, host::WM_MOUSELAST, host::PM_REMOVE);
  }
  Input().clickCount = 0;
}

void FlushMouse() { FlushMouseMessages(); }

host::HWND BeginWindowCapture(host::HWND window) {
  if (!window) return 0;
  host::HWND previous = host::SetCapture(window);
  ++Input().captureCount;
  return previous;
}

host::HWND BeginMouseCapture(const WindowRecord* record) { return record ? BeginWindowCapture(record->window) : 0; }

void EndMouseCapture(host::HWND previous) {
  InputState& in = Input();
  host::ReleaseCapture();
  if (in.captureCount > 0) --in.captureCount;
  // The previous level began with a button-down and lasts while a button
  // is held.  Once every button is up its release has been handled (often
  // by the button-up the loop's poll dispatched, which released the
  // capture before this point): giving that window the capture back would
  // leave it holding the mouse, and the next click anywhere (the menu bar
  // among others) would go to it.
  if (previous && host::IsWindow(previous) && AnyButtonHeld()) {
    host::SetCapture(previous);
  } else {
    in.captureCount = 0;
  }
}

int32_t CaptureCount() { return Input().captureCount; }

MousePollRoutine SetMousePollRoutine(MousePollRoutine routine) {
  MousePollRoutine previous = pollRoutine;
  pollRoutine = routine;
  return previous;
}

MousePollObserver SetMousePollObserver(MousePollObserver observer) {
  MousePollObserver previous = pollObserver;
  pollObserver = observer;
  return previous;
}

void ResetBlink(int offset) { Input().lastBlinkTick = static_cast<int32_t>(TickCount()) + offset; }
uint32_t BlinkRestartTick() { return static_cast<uint32_t>(Input().lastBlinkTick); }

void SetLastMousePosition(host::POINT screen) {
  Input().screenX = screen.x;
  Input().screenY = screen.y;
}

host::POINT LastMousePosition() { return host::POINT{Input().screenX, Input().screenY}; }

}  // namespace orvandel
