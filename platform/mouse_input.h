// Mouse and modifier input: the input state, the drag-loop polls and the
// idle tick of the front window.
//
// ENTRY POINT.  The mouse-input work replaces this with the whole
// `InputState`, `MouseButtons`, `WindowMouseButtons` and the idle tick's
// blink phase, hit-test cache and auto-repeat.  What is here is what the
// main loop and the form engine need: the last mouse position, the idle
// tick, which runs the periodic service, the input state's mouse fields,
// the still-down poll of drag loops (buttons and position read from the
// host, or from a poll routine a test installs) and the blink restart, which
// only keeps the time it was asked for.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

inline constexpr uint8_t kButtonLeft = 1;
inline constexpr uint8_t kButtonRight = 2;
inline constexpr uint8_t kButtonMiddle = 4;
inline constexpr uint8_t kEventMousePress = 1;

struct InputState {
  uint8_t buttons = 0;    // kButton* bits; 0 when none is down
  uint8_t modifiers = 0;  // 0x04 Shift, 0x08 Ctrl, 0x10 Alt, 0x20 right button
  int16_t screenX = 0, screenY = 0;
  int16_t mouseX = 0, mouseY = 0;  // client coordinates of the current window
  uint8_t eventKind = 0;  // 1 mouse press, 3 idle tick, 13 blink tick
  uint8_t clickCount = 0;
};
InputState& Input();

// The still-down poll of every drag loop: refreshes the buttons and the
// pointer position and answers the pressed buttons (0 = released).
int MouseButtons();
// Tests: a routine that updates the input state in place of the host.
using MousePollRoutine = void (*)(InputState& state);
MousePollRoutine SetMousePollRoutine(MousePollRoutine routine);

// Restarts the caret and selection blink phase from now plus the offset.
void ResetBlink(int offset);
// The tick the blink phase was last restarted at (with its offset).
uint32_t BlinkRestartTick();

void SetLastMousePosition(host::POINT screen);
host::POINT LastMousePosition();
// The idle work of the front window: the periodic service (uperiodic).
void IdleTick();

}  // namespace orvandel
