#include "forms/field_clicks.h"

#include "forms/change_queue.h"
#include "platform/mouse_input.h"

namespace orvandel {
void TrackPress(SpecItem* item) {
  bool wasGated = item && (item->flags & kItemGated);
  if (item) item->flags |= kItemGated;
  ++FieldTrackingWord();
  while (MouseButtons() != 0) uperiodic();
  --FieldTrackingWord();
  if (item && !wasGated) item->flags &= static_cast<uint16_t>(~kItemGated);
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

}  // namespace orvandel
