/*
 * Each accessor returns a reference to its own function-local static, so all callers read and
 * write the same value.
 */
#include "platform/input_state.h"

namespace orvandel {

InputState& Input() {
  static InputState state;
  return state;
}

bool& ValueDragFlag() {
  static bool flag = false;
  return flag;
}

uint16_t& FieldTrackingWord() {
  static uint16_t word = 0;
  return word;
}

bool& FieldClickActive() {
  static bool flag = false;
  return flag;
}

uint16_t& FieldHitStale() {
  static uint16_t stale = 0;
  return stale;
}

}  // namespace orvandel
