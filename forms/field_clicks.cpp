#include "forms/field_clicks.h"

namespace orvandel {

bool& ValueDragFlag() {
  static bool flag = false;
  return flag;
}

bool& FieldClickActive() {
  static bool flag = false;
  return flag;
}

uint16_t& FieldHitStale() {
  static uint16_t flag = 0;
  return flag;
}

}  // namespace orvandel
