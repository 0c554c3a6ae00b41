// The routines of the forms layer that the layers below it call: the mouse
// tracking loops, the idle release of the drawing buffer and the form
// engine's walk state kept around an alert.
//
// The services, the song model and the engine include none of the forms'
// headers: where they need a step done at once they call through this
// table, which app/ fills when the program starts (RegisterInterfaceHooks,
// app/interface_hook_registration.h; every test executable and benchmark
// calls it too).  Until a routine is registered its slot does what the
// program does without the forms: no button is down and nothing is
// captured, drawn or kept.  (The windows' routines are platform/window_hooks.h.)
// User-interface thread only.
#pragma once

#include "host/types.h"

namespace orvandel {

struct InterfaceHooks {
  // ---- the mouse (forms/mouse_input.h, forms/mouse_tracking.h) ----
  // The poll of every tracking loop (MouseButtons): the buttons still down.
  int (*mouseButtons)() = []() { return 0; };
  // Captures the mouse for the drawing port's window and counts one level;
  // answers the previous capture window (BeginWindowCapture).
  host::HWND (*beginPortCapture)() = []() -> host::HWND { return 0; };
  // Releases a capture one level (EndMouseCapture).
  void (*endMouseCapture)(host::HWND previous) = [](host::HWND) {};
  // The mouse-down time becomes now (StampMouseDown).
  void (*stampMouseDown)() = []() {};
  // `uperiodic` while the buttons stay down, at most `limit` ticks from the
  // mouse-down (AutoRepeatWhileHeld).
  void (*autoRepeatWhileHeld)(int limit) = [](int) {};
  // Captures and polls until no button is down (WaitMouseUp).
  void (*waitMouseUp)() = []() {};

  // ---- the drawing (platform/offscreen_buffer.h) ----
  // Frees an offscreen buffer held 2 s after its last release
  // (ReleaseIdleOffscreen).
  void (*releaseIdleOffscreen)() = []() {};

  // ---- the form engine (forms/walk_context.h) ----
  // Around a modal alert: the form engine's walk state (the walk context,
  // its callbacks, the port's font and text mode) is kept, then put back.
  void (*saveWalkState)() = []() {};
  void (*restoreWalkState)() = []() {};
};

// The table the lower layers call through.
InterfaceHooks& InterfaceHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetInterfaceHooksForTesting();

}  // namespace orvandel
