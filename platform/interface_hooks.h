// The routines of the forms layer that the layers below it call: the window
// records, the mouse tracking loops, the idle release of the drawing buffer
// and the form engine's walk state kept around an alert.
//
// The services, the song model and the engine include none of the forms'
// headers: where they need a step done at once they call through this
// table, which the forms fill when the program starts (RegisterInterfaceHooks,
// forms/interface_hook_registration.h; every test executable and benchmark
// calls it too).  Until a routine is registered its slot does what the
// program does without the forms: no window record, no button is down and
// nothing is captured, drawn or kept.  (The windows' routines are platform/window_hooks.h.)
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "platform/editor_window_record.h"

namespace orvandel {

class WindowNativeState;

struct InterfaceHooks {
  // ---- the window records (platform/window_records.h) ----
  // The object handle of the live record whose editor block holds the
  // window; 0 for a template, a window no record owns, or one whose record
  // went.
  uint32_t (*editorWindowOwner)(EditorWindowPtr window) = [](EditorWindowPtr) -> uint32_t { return 0; };
  // That record's native state; null when there is no such record.
  WindowNativeState* (*nativeStateOf)(EditorWindowPtr window) = [](EditorWindowPtr) -> WindowNativeState* {
    return nullptr;
  };
  // The native window of the current window record (the one whose handlers
  // run); 0 for none.
  host::HWND (*currentWindowHandle)() = []() -> host::HWND { return 0; };
  // Whether a program window record was ever made (the update passes run
  // only then).
  bool (*windowRecordExists)() = []() { return false; };
  // The editor window of the front window; 0 for none.
  EditorWindowPtr (*topEditorWindow)() = []() -> EditorWindowPtr { return 0; };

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
