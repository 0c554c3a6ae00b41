// Mouse and modifier input: the input state, the drag-loop polls and the
// idle tick of the front window.
//
// ENTRY POINT.  The mouse-input work replaces this with the whole
// `InputState`, `MouseButtons`, `WindowMouseButtons` and the idle tick's
// blink phase, hit-test cache and auto-repeat.  What is here is what the
// main loop needs: the last mouse position, and the idle tick, which runs
// the periodic service.
#pragma once

#include "host/types.h"

namespace orvandel {

void SetLastMousePosition(host::POINT screen);
host::POINT LastMousePosition();
// The idle work of the front window: the periodic service (uperiodic).
void IdleTick();

}  // namespace orvandel
