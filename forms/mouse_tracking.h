// The standard tracking loops of a click and their time constants (in
// `UiTick`s of 5 ms), the drag limits, the button step, the idle tick that
// drives blinking and field auto-repeat, the mouse-down entry of form
// windows and the tool choice of editor windows.  Each loop works on the
// drawing port's current window.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "platform/input_state.h"

namespace orvandel {

struct WindowRecord;

inline constexpr int32_t kClickHeldTicks = 50;   // 250 ms
inline constexpr int32_t kHeldLongTicks = 40;    // 200 ms
inline constexpr int32_t kBlinkTicks = 85;
inline constexpr int32_t kServiceTicks = 6;      // 30 ms

// Captures, polls until no button is down, ends the capture.
void WaitMouseUp();
// The same with `uperiodic` before each poll, so windows keep updating.
void WaitMouseUpIdle();
// After a mouse-down (and with no popup value list open): true when the
// button stayed down more than 50 ticks, false when it came up first.
bool IsClickHeld();
void StampMouseDown();
// More than 40 ticks since the mouse-down.
bool IsHeldLong();
// `uperiodic`, then again while the buttons of the entry stay down and at
// most `limit` ticks passed since the mouse-down (at most 99,999 rounds).
void AutoRepeatWhileHeld(int limit);
// 1 while the timer's due tick lies in the future; else the timer becomes
// now plus period / 5 ticks and the answer is 0.
int RepeatDue(int periodMs, int32_t* timer);
// Left alone +1, right alone -1 (each remembered), both ten times the last
// step, anything else 0.
int ButtonStep();
// A negative amount is 0 (axis off); the client mouse position becomes the
// reference.
void SetDragLimits(int xAmount, int yAmount, int xLimit, int yLimit);
// Holds the mouse back by the amount on each axis that has one (a move of
// up to amount + limit pixels is followed by `amount` pixels only); answers
// the lag of the last axis handled.
int TrackDragDelta();

// The idle routine of the front window: the 30 ms service flag, the blink
// phase every 85 ticks, `uperiodic`, the stale hit-test flag and the
// auto-repeat of a held field.
void IdleTick();
// The mouse-down entry of a window whose content is a form.
void TrackFormClick();
// At a button-down in an editor window: the pressed button's tool becomes
// the current tool; a changed tool is stored in the window and its tool
// fields are redrawn as a handler of the record's window.
void SelectToolForButton(WindowRecord* record, EditorWindowPtr window);
// The tool the last SelectToolForButton made current.
uint8_t& CurrentTool();

}  // namespace orvandel
