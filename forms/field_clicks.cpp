/*
 * Answers what a press asks of a field: whether it may open a value list or start a drag, and
 * whether the mouse lies in a sub-box. The questions read the shared walk context and input state,
 * and IsDraggableField also leaves the value range in FieldRange. ClickFieldAt lends the walk
 * context to another item, runs HandleFieldClick on it and puts the context back, while
 * StepOrPopupValue swaps an item's change routine for the length of one call.
 */
#include "forms/field_clicks.h"

#include <algorithm>
#include <cstdint>

#include "forms/field_click_handling.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/popup_list_window.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/popup_choice.h"
#include "song/change_queue.h"

namespace orvandel {

void TrackPress(SpecItem* item) {
  // An item already marked by an outer caller keeps its mark afterwards; the tracking word is
  // counted up and down, so nested tracking stays balanced.
  bool wasGated = item && (item->flags & kItemGated);
  if (item) item->flags |= kItemGated;
  ++FieldTrackingWord();
  while (MouseButtons() != 0) uperiodic();
  --FieldTrackingWord();
  if (item && !wasGated) item->flags &= static_cast<uint16_t>(~kItemGated);
}

bool LongPressPossible() {
  const InputState& in = Input();
  if (in.modifiers & kModAlt) return false;
  return in.buttons != 0 && in.buttons != kButtonRight;
}

bool IsPopupField(SpecItem* item) {
  if (!item || IsContainer(item->flags)) return false;
  switch (EndKind(item->flags)) {
    case kKindNumber: return (As<ValueItem>(item)->options & 0x10) != 0;
    case kKindStringList: return (As<StringListItem>(item)->listOptions() & 0x10) != 0;
    case kKindMessage: {
      MessageRoutine routine = As<MessageItem>(item)->routine;
      return routine && routine(kMsgOffersPopup, 0, 0, item, Walk().fieldData) != 0;
    }
    default: return false;
  }
}

bool IsDraggableField(SpecItem* item) {
  if (!item || IsContainer(item->flags)) return false;
  const uint8_t kind = EndKind(item->flags);
  if (kind == kKindSwitch) return false;
  if (kind == kKindCustom) return IsDraggableField(As<CustomValueType>(item)->inner.spec());
  const FieldLimits limits = FieldLimitsOf(item, Walk().fieldData);
  const int64_t range = int64_t{limits.maximum} - limits.minimum;
  // Held to 32 bits: limits spanning the whole int32_t range differ by 4294967295, which is stored
  // as INT32_MAX. It is set even when the answer below is false.
  FieldRange() = static_cast<int32_t>(std::clamp<int64_t>(range, INT32_MIN, INT32_MAX));
  if (kind == kKindMessage) {
    MessageRoutine routine = As<MessageItem>(item)->routine;
    return routine && routine(kMsgStartsDrag, 0, 0, item, Walk().fieldData) != 0;
  }
  if (Input().modifiers & kModAlt) return IsValueItem(item->flags);
  if (BodyFlag()) return false;
  return IsValueItem(item->flags) && range > 1;
}

int StepOrPopupValue(int mode, int32_t amount) {
  SpecItem* item = Walk().currentItem;
  if (!item || IsContainer(item->flags) || EndKind(item->flags) != kKindCustom) return 0;
  CustomValueType* t = As<CustomValueType>(item);
  const CustomChangeRoutine saved = t->change;
  // SetFieldValue on a custom item calls its change routine; were that still this function, the
  // calls below would recurse. There must be no return before the saved routine is put back.
  t->change = &EmbeddedValueChange;
  int result = 0;
  if (Input().eventKind == kEventMousePress && LongPressPossible()) {
    // A relative step of 0 gets past the unchanged-value check while the force flag is set, so the
    // change routine runs for the same value.
    if (ForceFieldChange()) result = SetFieldValue(kSetRelative, 0);
    if (IsClickHeld())
      PopupListForObject(item, Walk().x, Walk().y, Walk().fieldData);
    else
      FinishListChoice(GetFieldValue(item, Walk().fieldData), 0);
  } else if (ListChoicePending()) {
    result = FinishListChoice(amount, 0);
  } else if (ListEntryLimit() != 0 && (mode & 0xFF) == kSetRelative) {
    result = SetFieldValue(kSetAbsolute, StepListValue(amount));
  } else {
    result = SetFieldValueDirect(static_cast<uint16_t>(mode), amount);
  }
  t->change = saved;
  return result;
}

bool ClickFieldAt(int xOffset, int yOffset, int w, int h, SpecItem* item, DataPtr data, FieldChangeRoutine change,
                  int fontIndex) {
  const WalkContext& current = Walk();
  const int x = current.x + xOffset;
  const int y = current.y + yOffset;
  // A width of -3 with a character width of 8 makes the box 24 wide.
  if (w < 0) w = -w * Port().charWidth;
  const InputState& in = Input();
  if (in.mouseX < x || in.mouseX >= x + w || in.mouseY < y || in.mouseY >= y + h) return false;
  const SavedWalkState saved = SaveWalkState();
  EnterFieldContext(item, data, x, y, w, h, change);
  if (fontIndex >= 0) {
    Walk().fontIndex = static_cast<uint8_t>(fontIndex);
    SetFontSize(fontIndex);
  }
  PrepareCurrentField(item);
  HandleFieldClick();
  RestoreWalkState(saved);
  return true;
}

bool ClickField(int xOffset, int yOffset, int w, int h, SpecItem* item, DataPtr data) {
  return ClickFieldAt(xOffset, yOffset, w, h, item, data, nullptr, -1);
}

}  // namespace orvandel
