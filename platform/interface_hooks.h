// The routines of the form engine and the windows that the layers below
// them call: the mouse tracking loops, the idle release of the drawing
// buffer, the alert dialog, the editor windows' catch, the screensets and
// the environment's object lists.
//
// The services, the song model and the engine include none of the forms'
// or the windows' headers: where they need a step done at once they call
// through this table, which app/ fills when the program starts
// (RegisterInterfaceHooks, app/interface_hook_registration.h; every test
// executable and benchmark calls it too).  Until a routine is registered
// its slot does what the program does without windows: no button is down,
// nothing is captured or drawn, an alert answers its default button, no
// window catches and no screenset is saved or restored.
// User-interface thread only.
#pragma once

#include "host/mem/address_space.h"
#include "host/types.h"
#include "platform/alerts.h"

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

  // ---- the alert dialog (platform/alert_dialog.h) ----
  // Runs the modal alert dialog; the number of the button pressed
  // (RunAlertDialog).
  int (*runAlertDialog)(int defaultButton, AlertShown& shown) = [](int defaultButton, AlertShown&) {
    return defaultButton;
  };
  // Shows the alert as a modeless dialog; its window, or 0
  // (ShowAlertNoticeDialog).
  host::HWND (*showAlertNotice)(int defaultButton, const AlertShown& shown) = [](int, const AlertShown&) -> host::HWND {
    return 0;
  };
  // Around a modal alert: the form engine's walk state (the walk context,
  // its callbacks, the port's font and text mode) is kept, then put back.
  void (*saveWalkState)() = []() {};
  void (*restoreWalkState)() = []() {};

  // ---- the editor windows (platform/catch_marks.h, platform/screensets.h) ----
  // Turns catch on in the editor windows after a play or record state
  // change (MarkWindowsOnPlay), after a locate (MarkWindowsOnLocate).
  void (*markWindowsOnPlay)() = []() {};
  void (*markWindowsOnLocate)() = []() {};
  // Queues the restore of the current screenset (PostRestoreScreenset).
  void (*postRestoreScreenset)() = []() {};
  // Stores the windows of the current song's document as its screenset's
  // items (SaveScreenset).
  void (*saveScreenset)() = []() {};
  // The current screenset number (CurrentScreensetNumber,
  // SetCurrentScreensetNumber); the first screenset while there are no
  // screensets.
  int (*currentScreenset)() = []() { return 1; };
  void (*setCurrentScreenset)(int number) = [](int) {};

  // ---- the environment's object lists (engine/windows/environment_object_lists.h) ----
  // Applies a job to the objects of the current group (ginstMulti); answers
  // the object a finding job found, else 0.
  host::Addr32 (*objectListJob)(int job) = [](int) -> host::Addr32 { return 0; };
  // The text an object shows, an alias giving the name of the object its
  // first cable leads to (ObjectDisplayName); null until registered (the
  // object's own name is shown then).
  const char* (*objectDisplayName)(host::Addr32 object) = nullptr;
};

// The table the lower layers call through.
InterfaceHooks& InterfaceHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetInterfaceHooksForTesting();

}  // namespace orvandel
