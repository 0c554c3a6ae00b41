// ENTRY POINT: see mouse_input.h.
#include "platform/mouse_input.h"

#include "forms/change_queue.h"
#include "forms/tick_clock.h"
#include "host/user/input.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {
host::POINT lastMouse{};
MousePollRoutine pollRoutine = nullptr;
uint32_t blinkTick = 0;
}  // namespace

InputState& Input() {
  static InputState state;
  return state;
}

int MouseButtons() {
  InputState& in = Input();
  // An installed routine replaces the host entirely: neither keys nor cursor are read, and the
  // answer is whatever it leaves in the state.
  if (pollRoutine) {
    pollRoutine(in);
    return in.buttons;
  }
  uint8_t buttons = 0;
  if (host::GetAsyncKeyState(host::VK_LBUTTON) & 0x8000) buttons |= kButtonLeft;
  if (host::GetAsyncKeyState(host::VK_RBUTTON) & 0x8000) buttons |= kButtonRight;
  if (host::GetAsyncKeyState(host::VK_MBUTTON) & 0x8000) buttons |= kButtonMiddle;
  in.buttons = buttons;
  host::POINT screen{};
  // If the cursor cannot be read, the previous position stays while the buttons are already fresh.
  if (host::GetCursorPos(&screen)) {
    in.screenX = static_cast<int16_t>(screen.x);
    in.screenY = static_cast<int16_t>(screen.y);
    // Without a current window the client fields receive the screen coordinates.
    if (Port().window) host::ScreenToClient(Port().window, &screen);
    in.mouseX = static_cast<int16_t>(screen.x);
    in.mouseY = static_cast<int16_t>(screen.y);
  }
  return buttons;
}

// Returns the replaced routine so that a caller can put it back; null returns to reading the host.
MousePollRoutine SetMousePollRoutine(MousePollRoutine routine) {
  MousePollRoutine previous = pollRoutine;
  pollRoutine = routine;
  return previous;
}

// The unsigned sum wraps, so negative offsets work: tick 100 with offset -10 gives 90.
void ResetBlink(int offset) { blinkTick = TickCount() + static_cast<uint32_t>(offset); }
uint32_t BlinkRestartTick() { return blinkTick; }

void SetLastMousePosition(host::POINT screen) { lastMouse = screen; }
host::POINT LastMousePosition() { return lastMouse; }
void IdleTick() { uperiodic(); }

}  // namespace orvandel
