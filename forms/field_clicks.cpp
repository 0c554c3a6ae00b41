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

}  // namespace orvandel
