// The message queue of the user-interface thread, window timers and the
// sending of messages.
//
// One queue: PostMessage and PostThreadMessage may be called from any
// thread; everything else runs on the user-interface thread.  GetMessage
// and PeekMessage take, in this order: posted messages and input (in the
// order they arrived), WM_QUIT once the queue is empty, WM_PAINT for a window
// that needs painting, and last WM_TIMER (one per timer however many periods
// passed: timers coalesce).
//
// Waiting: in real time GetMessage sleeps until a message is posted or a
// timer falls due.  In virtual time on the thread that drives the clock,
// time never moves by itself: an empty queue calls the idle-wait handler
// (installed by the automation or the script runner), which may inject
// input or advance the clock; without a handler, or when the handler has
// nothing more to give, GetMessage answers as if WM_QUIT had arrived, so a
// loop without work ends instead of hanging.
#pragma once

#include <functional>

#include "host/types.h"
#include "host/user/structs.h"

namespace host {

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL WaitMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();
UINT RegisterWindowMessageA(const char* name);
BOOL InSendMessage();

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// Called on the clock-driving thread in virtual time when GetMessage or
// WaitMessage finds nothing to take.  Answers true when it did something
// (injected input, advanced the clock, posted a message); false ends the
// wait with WM_QUIT.
using IdleWaitHandler = std::function<bool()>;
// Answers the handler it replaces.
IdleWaitHandler SetIdleWaitHandler(IdleWaitHandler handler);
// A handler for a user-interface thread that does not drive the virtual
// clock: it waits until another thread posts a message or moves the clock
// so that a timer falls due.
IdleWaitHandler WaitForOtherThreadsHandler();

// For a loop that polls input with PeekMessage while a button is held (a
// drag) and takes nothing else.  In virtual time on the clock-driving
// thread nothing would ever arrive for it: when no message matching the
// poll's filter (or WM_QUIT) waits, the idle-wait handler runs once, as
// GetMessage runs it, and while it runs only what matches the filter
// counts as something to take (the paint and window timers such a loop
// leaves for later do not end its waits).  Answers false when the handler
// has nothing more to give, so the loop should end; true otherwise, at
// once in real time or without a handler.
bool WaitForPolledInput(HWND hwnd, UINT filterMin, UINT filterMax);

// Whether anything could be taken now (posted, input, quit, paint or a due
// timer), optionally for one window.
bool HasPendingMessages();
// Whether a posted message, input or WM_QUIT waits (paint and timers left out).
bool HasQueuedMessages();
// The earliest due time of a window timer (microseconds, INT64_MAX: none).
int64_t NextTimerDue();

// Clears every queue, timer and registered message (tests only).
void ResetMessageQueueForTesting();

}  // namespace host
