/*
 * Follows a mouse press until its release and does the idle work between presses, all over the
 * shared input state. TrackFormClick stamps the press time against which the held and repeat
 * checks measure, handles the field under the mouse and polls until release; IdleTick goes on
 * repeating a held field. Loops that poll capture the port's window first and pass the previous
 * capture to EndMouseCapture. SetDragLimits must run before TrackDragDelta, which measures from
 * the reference stored there.
 */
#include "forms/mouse_tracking.h"

#include "forms/auto_scroll.h"
#include "forms/field_click_handling.h"
#include "forms/field_clicks.h"
#include "forms/form_click_state.h"
#include "forms/form_redraw.h"
#include "forms/hand_scroll.h"
#include "forms/hit_testing.h"
#include "forms/hover_walk.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/scrolling.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/current_editor_window.h"
#include "platform/drawing_port.h"
#include "platform/tick_clock.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

int32_t Now() { return static_cast<int32_t>(TickCount()); }
int32_t SinceMouseDown() { return Now() - Input().mouseDownTick; }

host::HWND PortWindow() { return Port().window; }

// Cuts a move down to `amount` pixels and makes the result the next reference. With amount 4 and
// limit 10, a move of 10 gives a lag of 6 and leaves the mouse 4 from the old reference. A move of
// 3 or of 20 passes whole with lag 0, the latter because its excess of 16 is over the limit.
int16_t LagOf(int16_t* mouse, int16_t* reference, int amount, int limit) {
  int d = *mouse - *reference;
  int r = 0;
  if (d >= 0 && d - amount >= 0 && d - amount <= limit) {
    r = d - amount;
  } else if (d < 0 && d + amount <= 0 && d + amount >= -limit) {
    r = d + amount;
  }
  *mouse = static_cast<int16_t>(*mouse - r);
  *reference = *mouse;
  return static_cast<int16_t>(r);
}

EditorWindowPtr pendingToolWindow = 0;
SpecItem* pendingToolForm = nullptr;

// Inside the window: its form is walked for the fields of the tool bytes.
void RedrawToolFields() {
  if (!pendingToolWindow) return;
  uint16_t flags = RedrawParts();
  // Bit 0 is clear, so items are not drawn whole with their background. The mask and the form root
  // are shared state and must be put back after the walk.
  RedrawParts() = 0x0C00;
  SpecItem* savedRoot = Walk().formRoot;
  Walk().formRoot = pendingToolForm;
  RedrawFieldsForData(EditorWindowRef(pendingToolWindow).ButtonToolsField(), EditorWindowRef::kButtonToolsBytes);
  Walk().formRoot = savedRoot;
  RedrawParts() = flags;
}

}  // namespace

void WaitMouseUp() {
  host::HWND previous = BeginWindowCapture(PortWindow());
  while (MouseButtons() != 0) {
  }
  EndMouseCapture(previous);
}

void WaitMouseUpIdle() {
  host::HWND previous = BeginWindowCapture(PortWindow());
  do {
    uperiodic();
  } while (MouseButtons() != 0);
  EndMouseCapture(previous);
}

bool IsClickHeld() {
  InputState& in = Input();
  if (in.eventKind != kEventMousePress || PopupListCount() > 0) return false;
  int16_t x = in.mouseX, y = in.mouseY;
  bool held = false;
  if (WindowMouseButtonsOf(PortWindow()) != 0) {
    host::HWND previous = BeginWindowCapture(PortWindow());
    while (MouseButtons() != 0 && SinceMouseDown() <= kClickHeldTicks) {
    }
    held = SinceMouseDown() > kClickHeldTicks;
    EndMouseCapture(previous);
  }
  // The polls above overwrote the position and the movement count; callers get the position of the
  // press back, marked as moved.
  in.moved = 1;
  in.mouseX = x;
  in.mouseY = y;
  return held;
}

void StampMouseDown() { Input().mouseDownTick = Now(); }

bool IsHeldLong() { return SinceMouseDown() > kHeldLongTicks; }

void AutoRepeatWhileHeld(int limit) {
  uint16_t buttons = Input().buttons;
  host::HWND previous = BeginWindowCapture(PortWindow());
  uperiodic();
  if (limit > 0) {
    for (int round = 0; round < kAutoRepeatRounds; ++round) {
      // Any change in the set of buttons ends the repeat, including a second button going down.
      // The first `uperiodic` has run even when `limit` is 0.
      if (MouseButtons() != buttons || SinceMouseDown() > limit) break;
      uperiodic();
    }
  }
  EndMouseCapture(previous);
}

int RepeatDue(int periodMs, int32_t* timer) {
  if (!timer) return 0;
  // The answer 1 means "not yet". Once due, the timer is set again from now, not from the old due
  // tick: a period of 100 ms puts it 20 ticks ahead.
  if (*timer - Now() > 0) return 1;
  *timer = Now() + periodMs / 5;
  return 0;
}

int ButtonStep() {
  InputState& in = Input();
  switch (in.buttons & (kButtonLeft | kButtonRight)) {
    case kButtonLeft: return in.lastStep = 1;
    case kButtonRight: return in.lastStep = -1;
    // The sign comes from the button pressed alone before: left then both gives 10, right then
    // both gives -10. `lastStep` itself stays 1 or -1.
    case kButtonLeft | kButtonRight: return 10 * in.lastStep;
    default: return 0;
  }
}

void SetDragLimits(int xAmount, int yAmount, int xLimit, int yLimit) {
  InputState& in = Input();
  in.dragAmountX = static_cast<int16_t>(xAmount < 0 ? 0 : xAmount);
  in.dragAmountY = static_cast<int16_t>(yAmount < 0 ? 0 : yAmount);
  in.dragLimitX = static_cast<int16_t>(xLimit);
  in.dragLimitY = static_cast<int16_t>(yLimit);
  in.dragRefX = in.mouseX;
  in.dragRefY = in.mouseY;
}

int TrackDragDelta() {
  InputState& in = Input();
  int lag = 0;
  if (in.dragAmountX != 0) lag = LagOf(&in.mouseX, &in.dragRefX, in.dragAmountX, in.dragLimitX);
  if (in.dragAmountY != 0) lag = LagOf(&in.mouseY, &in.dragRefY, in.dragAmountY, in.dragLimitY);
  return lag;
}

void IdleTick() {
  InputState& in = Input();
  int32_t now = Now();
  in.tick = now;
  if (now - in.nextServiceTick < 0) {
    in.serviceFlag = 0;
  } else {
    in.serviceFlag = 1;
    in.nextServiceTick = now + kServiceTicks;
  }
  WindowMouseButtonsOf(PortWindow());
  in.eventKind = kEventIdle;
  int32_t passed = now - in.lastBlinkTick;
  if (passed > kBlinkTicks) {
    // The countdown loses the ticks that really passed and stops at 0: 200 becomes 110 after a
    // late blink of 90 ticks.
    if (in.blinkCountdown > 0) in.blinkCountdown = in.blinkCountdown > passed ? in.blinkCountdown - passed : 0;
    in.lastBlinkTick = now;
    in.blinkPhase ^= 1;
    in.eventKind = kEventBlink;
  }
  uperiodic();
  // While a button is down the last hit stays valid, so a held field keeps its hit.
  if (in.buttons == 0) FieldHitStale() = 1;
  // The hover walk of the pass found a hover-sensitive item: it becomes the
  // current field (and is highlighted when it asks for it).
  if (HoverHit()) ActivateFieldContext(&FieldHit());
  if (const FieldHitRecord* held = HeldFieldContext()) {
    HideFocusFrame();
    ActivateFieldContext(held);
    HandleFieldClick();
  }
}

void TrackFormClick() {
  // Every click starts afresh: auto-scroll waits for the mouse to rest.
  ResetAutoScroll();
  InputState& in = Input();
  if (in.buttons & kButtonMiddle) {
    if (CurrentEditorWindow()) {
      ClipToPort();
      HandScroll();
    }
    return;
  }
  uint8_t panelAtEntry = FloatingPanelState();
  in.eventKind = kEventMousePress;
  in.moved = 1;
  in.mouseDownTick = Now();
  HideFocusFrame();
  if (FieldUnderMouse()) {
    UpdateScrollRangesIfNeeded();
    HandleFieldClick();
    if (FieldHitStale() == 99) FieldHitStale() = 1;
    if (in.buttons != 0) {
      host::HWND previous = BeginWindowCapture(PortWindow());
      while (WindowMouseButtonsOf(PortWindow()) != 0) {
        // Once the press has lasted more than 50 ticks, each pass handles the field under the
        // mouse again, which is how a held button repeats.
        if (SinceMouseDown() > kClickHeldTicks) {
          if (FieldUnderMouse()) HandleFieldClick();
        }
        uperiodic();
        // The peek in the loop condition leaves its message queued; this poll removes one, so the
        // loop moves on. It also answers 0 while a popup value list is open.
        if (MouseButtons() == 0) break;
      }
      EndMouseCapture(previous);
    }
  }
  // A panel marked with bit 0x80 stays open at state 1 if the hook cancels the close. Otherwise a
  // panel already open before the click goes to 0, unless a text edit is open; one opened by this
  // click keeps its state.
  if ((FloatingPanelState() & 0x80) && WindowHooksTable().cancelFloatingPanelClose()) {
    FloatingPanelState() = 1;
  } else if (!WindowHooksTable().textEditOpenInCurrentWindow() && panelAtEntry > 0) {
    FloatingPanelState() = 0;
  }
  uperiodic();
  HideFocusFrame();
  WindowHooksTable().offerFloatingPanelClose();
}

uint8_t& CurrentTool() {
  static uint8_t tool = 0;
  return tool;
}

void SelectToolForButton(WindowRecord* record, EditorWindowPtr window) {
  // A press arriving inside a MouseButtons poll must not change the tool in the middle of a drag.
  if (!window || Input().pollNesting != 0) return;
  EditorWindowRef editor(window);
  uint8_t tool = (Input().buttons & kButtonRight) ? editor.RightButtonTool() : editor.LeftButtonTool();
  CurrentTool() = tool;
  WindowHooksTable().updateCursorUnderMouse();
  if (tool != editor.Tool()) {
    editor.SetTool(tool);
    // The callback takes no arguments, so window and form reach it through these two variables,
    // which are cleared once the call returns.
    pendingToolWindow = window;
    pendingToolForm = record ? record->form : nullptr;
    WindowHooksTable().callInWindow(record, &RedrawToolFields);
    pendingToolWindow = 0;
    pendingToolForm = nullptr;
  }
}

}  // namespace orvandel
