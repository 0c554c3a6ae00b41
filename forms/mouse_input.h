// Mouse and modifier input: the polls every drag and tracking loop runs
// over the one `InputState` (platform/input_state.h), and the mouse
// capture count.
//
// The program follows a click with a synchronous loop in the handler that
// got the button-down; the loop polls `MouseButtons`, which takes one mouse
// message of the port's window from the queue per call (so every loop pass
// sees each intermediate position), dispatches button-ups, drops the key
// messages queued meanwhile (no key command runs in the middle of a drag)
// and answers the buttons still down.  A button is seen down only after its
// button-down message was handled, and up as soon as the physical button is
// released.  The tracking loops, the idle tick and the form click are in
// forms/mouse_tracking.h.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "platform/input_state.h"

namespace orvandel {

struct WindowRecord;

// The input state (InputState, Input(), the button, modifier and event
// codes) is platform/input_state.h.

// The poll of every drag and tracking loop; answers the buttons still down.
// 0 while a popup value list is open and when there is no window.  In
// virtual time a poll that finds no mouse message lets the idle-wait
// handler run once (host::WaitForPolledInput), so a script's next input
// or wait happens while the loop runs; when the handler has nothing more
// to give the buttons count as released.  With the buttons released
// a queued double-click press is left for the message loop, so the
// double click reaches its window.
int MouseButtons();
// The same state update from the first queued mouse message of the
// record's window, which stays queued; a mouse move counts as movement.
// 0 for a null record or one without a window.
int WindowMouseButtons(const WindowRecord* record);
int WindowMouseButtonsOf(host::HWND window);
// Whether a message is a button press, single or double (of any button).
bool IsButtonPressMessage(host::UINT message);
// The state update from one mouse message.
void MouseStateFromMessage(host::WPARAM keyWord, host::LPARAM lParam, bool moved, host::HWND window);
void MouseStateFromWindowMessage(host::HWND window, host::WPARAM keyWord, host::LPARAM lParam);
// Remove the queued mouse messages of all windows up to the first button
// press (the next click, which stays queued); clear the click count.
void FlushMouse();
void FlushMouseMessages();

// Captures the mouse for the record's window and counts one level; answers
// the previous capture window (0, and nothing done, for a null record or
// one without a window).
host::HWND BeginMouseCapture(const WindowRecord* record);
host::HWND BeginWindowCapture(host::HWND window);
// Releases the capture and counts one level down; a previous window gets
// the capture back while a mouse button is still held, else (no previous
// window, or every button up) nobody keeps it and the count becomes 0.
void EndMouseCapture(host::HWND previous);
int32_t CaptureCount();

// Tests: a routine that updates the input state in place of the host (the
// poll answers the buttons it leaves).
using MousePollRoutine = void (*)(InputState& state);
MousePollRoutine SetMousePollRoutine(MousePollRoutine routine);
// Tests: called at the start of every poll (to move virtual time or inject
// input while a loop runs).
using MousePollObserver = void (*)();
MousePollObserver SetMousePollObserver(MousePollObserver observer);

// Restarts the caret and selection blink phase: the next toggle comes
// offset ticks later than it would.
void ResetBlink(int offset);
// The last blink tick (set by the blink toggle and ResetBlink).
uint32_t BlinkRestartTick();

// The last screen position taken from a message.
void SetLastMousePosition(host::POINT screen);
host::POINT LastMousePosition();

}  // namespace orvandel

#include "forms/mouse_tracking.h"
