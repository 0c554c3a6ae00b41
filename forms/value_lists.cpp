/*
 * Numbers the values a field offers and steps the current field through them. Each lookup first
 * resolves the item to enumerate and the entry count. Under the default routine, index and value
 * are then converted by arithmetic on the field limits; any other routine is called entry by
 * entry, starting from LIST_END. The routine and the entry limit are shared state, so set them
 * before a lookup and keep them unchanged while indices are in use.
 */
#include "forms/value_lists.h"

#include <algorithm>
#include <cstdint>

#include "forms/field_values.h"
#include "forms/walk_context.h"

namespace orvandel {
namespace {

struct ValueListsState {
  ListValueRoutine routine = nullptr;
  int32_t limit = 0;
};
ValueListsState& ListsState() {
  static ValueListsState state;
  return state;
}

bool IsDefaultRoutine() { return CurrentListRoutine() == &NextListValue; }

}  // namespace

SpecItem* ListEnumeratedItem(SpecItem* item) {
  if (item && !IsContainer(item->flags) && EndKind(item->flags) == kKindCustom)
    return As<CustomValueType>(item)->inner.spec();
  return item;
}

int32_t NextListValue(int32_t value, SpecItem* item) {
  if (!item) return LIST_END;
  int32_t first = 0;
  int32_t bound = 0;
  if (EndKind(item->flags) == kKindMessage) {
    MessageItem* m = As<MessageItem>(item);
    if (!m->routine) return LIST_END;
    // Both bounds are asked for again on each call, so a range that changes during an enumeration
    // takes effect at the next step.
    first = m->routine(kMsgMinimum, 0, 0, item, nullptr);
    bound = m->routine(kMsgMaximum, 0, 0, item, nullptr);
  } else {
    const ValueHead* head = As<ValueHead>(item);
    first = head->minimum;
    bound = head->maximum;
  }
  if (value == LIST_END) return first;
  if (value < bound) return value + 1;
  return LIST_END;
}

ListValueRoutine CurrentListRoutine() { return ListsState().routine ? ListsState().routine : &NextListValue; }
void SetListRoutine(ListValueRoutine routine) { ListsState().routine = routine; }
int32_t& ListEntryLimit() { return ListsState().limit; }
void ResetValueListsForTesting() { ListsState() = ValueListsState{}; }

int32_t ListEntryCount(SpecItem* item) {
  SpecItem* e = ListEnumeratedItem(item);
  if (!e) return 0;
  // A positive limit replaces the range without being checked against it. With limit 5 on a field
  // of 10 to 12 the count is 5, and ListValueAt answers LIST_END for index 3 because 10 + 3 is
  // above 12.
  int64_t count = ListEntryLimit();
  if (count <= 0) {
    const FieldLimits limits = FieldLimitsOf(e, nullptr);
    // Computed in 64 bits because the full 32-bit range has 2^32 values; a maximum below the
    // minimum ends as 0 entries.
    count = int64_t{limits.maximum} - limits.minimum + 1;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(count, 0, kMostListEntries));
}

int32_t ListValueAt(SpecItem* item, int32_t index) {
  SpecItem* e = ListEnumeratedItem(item);
  if (!e || index < 0 || index >= ListEntryCount(item)) return LIST_END;
  if (IsDefaultRoutine()) {
    const FieldLimits limits = FieldLimitsOf(e, nullptr);
    const int64_t v = int64_t{limits.minimum} + index;
    return v <= limits.maximum ? static_cast<int32_t>(v) : LIST_END;
  }
  const ListValueRoutine next = CurrentListRoutine();
  int32_t v = next(LIST_END, e);
  // A routine only gives the value after another one, so reaching entry n takes n + 1 calls.
  for (int32_t i = 0; i < index && v != LIST_END; ++i) v = next(v, e);
  return v;
}

int32_t ListIndexOfValue(SpecItem* item, int32_t value) {
  SpecItem* e = ListEnumeratedItem(item);
  if (!e || value == LIST_END) return -1;
  const int32_t count = ListEntryCount(item);
  if (IsDefaultRoutine()) {
    const FieldLimits limits = FieldLimitsOf(e, nullptr);
    const int64_t index = int64_t{value} - limits.minimum;
    return value <= limits.maximum && index >= 0 && index < count ? static_cast<int32_t>(index) : -1;
  }
  const ListValueRoutine next = CurrentListRoutine();
  int32_t v = next(LIST_END, e);
  // The first match wins when a value is listed twice, and the count stops a routine that does not
  // reach LIST_END.
  for (int32_t i = 0; i < count && v != LIST_END; ++i, v = next(v, e))
    if (v == value) return i;
  return -1;
}

int32_t StepListValue(int direction) {
  SpecItem* item = Walk().currentItem;
  if (!item || IsContainer(item->flags)) return LIST_END;
  const int32_t current = GetFieldValue(item, Walk().fieldData);
  const int32_t index = ListIndexOfValue(item, current);
  // Widened before the negation, as the lowest 32-bit value has no positive counterpart. A display
  // offset of -64 gives 64.
  if (index < 0) return static_cast<int32_t>(-int64_t{GetDisplayOffset(item)});
  if (direction > 0) {
    const int32_t next = ListValueAt(item, index + 1);
    return next == LIST_END ? current : next;
  }
  return index == 0 ? LIST_END : ListValueAt(item, index - 1);
}

}  // namespace orvandel
