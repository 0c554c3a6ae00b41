// Test automation: drives the program's windows headless, in virtual time.
//
// How time moves.  In virtual time nothing happens by itself.  Tests (and
// the script runner) drive the program in one of two ways:
//
//  * The test is the loop: RunUntilIdle takes and dispatches every message
//    that can be taken now (posted messages, input, WM_PAINT, due timers)
//    without moving the clock; RunFor(span) alternates RunUntilIdle with
//    advancing the clock to the next due event (window timer, multimedia
//    timer, scheduled input), each at its own time, until the span is over.
//  * The program runs its own loop (started with --script FILE): whenever
//    its GetMessage finds nothing to take, the queue asks the script for the
//    next step (host::SetIdleWaitHandler): the step injects input, or, for
//    "wait N", advances the clock towards its end, stopping early whenever a
//    message can be taken so the program's loop handles it at its own time.
//    The end of the script ends the wait with WM_QUIT.
//
// A modal loop entered while the automation dispatches (a move or size loop,
// an alert) asks the same handler: it advances to the next due event, but no
// further than the end of the running RunFor span (or, outside RunFor, no
// more than the nested-wait limit, default 10 s); when nothing arrives, its
// GetMessage answers WM_QUIT, so a loop without input ends instead of
// hanging.
//
// Input is given at screen or client coordinates, now or after a delay in
// microseconds of virtual time; it is queued in the order given, and due
// input enters the queue at its due time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/gdi/surface.h"
#include "host/types.h"

namespace host::automation {

enum class Button { Left = 0, Right = 1, Middle = 2 };

// Installs the automation's wait handler and its clock source (idempotent);
// every call below does it on first use.
void Attach();
// Forgets scheduled input, the quit state and the wait limit (tests).
void Reset();

// Screen position of a point in a window's client area.
POINT ClientToScreenPoint(HWND hwnd, POINT client);

// Input.  `delayMicros` > 0 schedules the input that much later.
void MouseMove(POINT screen, int64_t delayMicros = 0);
void MouseDown(Button button, POINT screen, int64_t delayMicros = 0);
void MouseUp(Button button, POINT screen, int64_t delayMicros = 0);
void Click(POINT screen, Button button = Button::Left, int64_t delayMicros = 0);
void DoubleClick(POINT screen, Button button = Button::Left, int64_t delayMicros = 0);
void ClickClient(HWND hwnd, POINT client, Button button = Button::Left, int64_t delayMicros = 0);
// Press at `from`, move in `steps` moves to `to`, release there.
void Drag(POINT from, POINT to, int steps = 4, Button button = Button::Left, int64_t delayMicros = 0);
void Wheel(int delta, POINT screen, int64_t delayMicros = 0);
void KeyDown(UINT vk, bool extended = false, int64_t delayMicros = 0);
void KeyUp(UINT vk, bool extended = false, int64_t delayMicros = 0);
void KeyPress(UINT vk, bool extended = false, int64_t delayMicros = 0);
// Types printable characters on the US keyboard (Shift where needed).
void TypeText(const std::string& text, int64_t delayMicros = 0);
// A file drop on a window at a client point (WM_DROPFILES).
void DropFiles(HWND hwnd, POINT client, const std::vector<std::string>& paths, int64_t delayMicros = 0);

// Running.  Both answer the number of messages dispatched.
size_t RunUntilIdle(size_t limit = 1'000'000);
size_t RunFor(int64_t spanMicros);
// Runs until `done` answers true (checked after each dispatch and clock
// step) or `limitMicros` of virtual time passed; answers `done()`.
bool RunUntil(const std::function<bool()>& done, int64_t limitMicros);
void SetNestedWaitLimit(int64_t micros);

// Whether a WM_QUIT was taken by the automation's loop, and its exit code.
bool QuitSeen();
int QuitCode();
// Asks the program to stop (PostQuitMessage).
void Stop(int exitCode = 0);

// Reading windows.
struct WindowInfo {
  HWND hwnd = 0;
  HWND parent = 0;  // 0 for top-level windows
  HWND owner = 0;
  std::string title;
  std::string className;
  RECT rect;    // screen coordinates
  RECT client;  // screen coordinates
  bool visible = false;
  bool enabled = false;
  bool minimized = false;
  bool maximized = false;
  int depth = 0;
};
// Every window, top-level windows in Z-order (front first), each followed by
// its descendants.
std::vector<WindowInfo> ListWindows();
std::optional<WindowInfo> Info(HWND hwnd);
HWND FindByTitle(const std::string& title);  // depth-first, first match
HWND ActiveWindow();
HWND FocusWindow();

// The program goes to the background (WM_ACTIVATEAPP FALSE) and back.
void SendToBackground();
void BringToForeground();

// The whole virtual screen, composed; one window's picture (frame
// included) cut from its top-level window's surface.
Surface Screenshot();
Surface WindowImage(HWND hwnd);
// Both as PNG files; false when the window is unknown or the file cannot be
// written.
bool SaveScreenshot(const std::string& path);
bool SaveWindowImage(HWND hwnd, const std::string& path);

}  // namespace host::automation
