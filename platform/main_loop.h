// The message loop of the user-interface thread, its 10 ms timer routine
// and the idle hook.
//
// While the top song plays (and no movie is open) the loop polls with
// PeekMessage and, when the queue is empty, calls the timer routine itself
// whenever the last message's time lies 10 ms or more after its previous
// such call; otherwise it waits in GetMessage.  The loop ends when the quit
// flag is set or WM_QUIT arrives.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"
#include "platform/modifier_keys.h"
#include "platform/quit_request.h"

namespace orvandel {

inline constexpr host::UINT kUiTimerId = 1234;
inline constexpr host::UINT kUiTimerPeriodMs = 10;

// Runs the loop until the quit flag is set or WM_QUIT arrives; answers the
// result of the last message call.
host::BOOL RunMessageLoop();
// The timer routine (also called by the loop itself).
void UiTimerTick(host::HWND window, host::UINT message, host::UINT timerId, host::DWORD time);
void IdleHook();
void IdleInWindow();
// Opens the command-line path as a DDE open would (no later open request is
// dropped for it: nothing sends a copy of the command line).  With no active
// document afterwards, the autoload song.  Answers the open's result.
int OpenCommandLineFile();

// The quit flag (RequestQuit, QuitRequested) is in platform/quit_request.h,
// the modifier keys (GetModifierKeys, CurrentModifiers) in
// platform/modifier_keys.h.

// Loop state that other parts set.
void SetMovingOrSizing(bool active);  // a window is moved or sized
bool MovingOrSizing();
bool UiTimerRunning();  // the timer routine is inside its work

// How many self-driven timer calls the loop made (tests).
int SelfDrivenTicks();
// The last mouse position the loop recorded (screen coordinates).
host::POINT LastLoopMousePosition();

// Tests: clears the quit flag, the current modifiers and the loop state.
void ResetMainLoopForTesting();

}  // namespace orvandel
