#include "forms/field_clicks.h"

#include "forms/change_queue.h"
#include "platform/mouse_input.h"

namespace orvandel {
namespace {
int digitEntryResets = 0;
}  // namespace

void TrackPress(SpecItem* item) {
  bool wasGated = item && (item->flags & kItemGated);
  if (item) item->flags |= kItemGated;
  while (MouseButtons() != 0) uperiodic();
  if (item && !wasGated) item->flags &= static_cast<uint16_t>(~kItemGated);
}

void ResetDigitEntry() { ++digitEntryResets; }
int DigitEntryResets() { return digitEntryResets; }

bool& ValueDragFlag() {
  static bool flag = false;
  return flag;
}

bool& FieldClickActive() {
  static bool flag = false;
  return flag;
}

}  // namespace orvandel
