// The values a field offers as a list: the enumeration by the current
// list routine, entry index and value each way, and the step to the next
// or previous entry of the current field.
//
// The list routine is called with the previous value (LIST_END to start)
// and the value item, and answers the next value, or LIST_END after the
// last.  The default routine is NextListValue (the
// values from the minimum to the maximum; a 'W' item's from messages 133
// and 134), with which index and value convert directly.  A custom type's
// inner item is enumerated.  No enumeration walks more than the entry
// limit (at most 32767 entries).
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

inline constexpr int32_t kMostListEntries = 32767;

using ListValueRoutine = int32_t (*)(int32_t previous, SpecItem* item);
// The default value iterator of popup value lists: from the start sentinel
// (LIST_END) the item's minimum, then value + 1 while below the maximum,
// then the sentinel again; a message item asks its routine (133, 134).
int32_t NextListValue(int32_t value, SpecItem* item);
// The current list routine (never null: the default when set to null).
ListValueRoutine CurrentListRoutine();
void SetListRoutine(ListValueRoutine routine);
// The entry limit the popup's caller sets (0: maximum - minimum + 1).
int32_t& ListEntryLimit();

// The item whose values are listed: a custom type's inner item, else the
// item itself.
SpecItem* ListEnumeratedItem(SpecItem* item);
// The number of entries of the item's list (the limit when set), at most
// kMostListEntries.
int32_t ListEntryCount(SpecItem* item);
// The value at an entry index, or LIST_END outside the list.
int32_t ListValueAt(SpecItem* item, int32_t index);
// The entry index of a value, or -1 when it is not in the list.
int32_t ListIndexOfValue(SpecItem* item, int32_t value);
// For the current field: the value of the entry after the current one
// (direction > 0; the last entry stays) or before it (otherwise; before
// the first, LIST_END, which SetFieldValue's clamp makes the minimum).  A
// current value outside the list gives the value that shows as 0.
int32_t StepListValue(int direction);

// Tests: the default routine and no limit.
void ResetValueListsForTesting();

}  // namespace orvandel
