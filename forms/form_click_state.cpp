/*
 * Keeps the click's held field and panel byte in one static record, handed out by reference so
 * that callers write it directly; hiding the focus frame restarts the blink.
 */
#include "forms/form_click_state.h"

#include "forms/mouse_input.h"

namespace orvandel {
namespace {

struct FormClickState {
  const FieldHitRecord* held = nullptr;
  uint8_t panelState = 0;
};

FormClickState& ClickState() {
  static FormClickState state;
  return state;
}

}  // namespace

void HideFocusFrame() { ResetBlink(0); }
const FieldHitRecord*& HeldFieldContext() { return ClickState().held; }
uint8_t& FloatingPanelState() { return ClickState().panelState; }

void ResetFormClickStateForTesting() { ClickState() = FormClickState{}; }

}  // namespace orvandel
