/*
 * Lets a field's value be typed: an edit box opens at the field with its present value as text,
 * and the finished text is parsed and stored. StartFieldEntry takes the field from Walk(), fills
 * the shared buffer and saves the walk context; when the box completes, EntryDone brings that
 * context back, parses the buffer and calls SetFieldValue. Both look through nested custom types
 * for a text routine before falling back to plain numbers. The buffer and saved context are one
 * static state, so only one entry can be pending.
 */
#include "forms/value_entry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/kept_field_address.h"
#include "forms/text_edit_box.h"
#include "forms/value_display.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"

namespace orvandel {
namespace {

struct FieldEntryState {
  char buffer[kEntryBufferBytes] = "Wert";
  FieldHitRecord saved{};
  KeptWalkAddresses addresses{};
  bool open = false;
  bool applied = false;
};

FieldEntryState& FieldEntryGlobals() {
  static FieldEntryState state;
  return state;
}

bool IsListFormat(uint16_t format) { return format >= 256 && format <= 768; }

// The value head of a number, slider or bar, else null.
const ValueHead* NumberLikeHead(SpecItem* item) {
  if (!item || IsContainer(item->flags)) return nullptr;
  const uint8_t kind = EndKind(item->flags);
  if (kind == kKindNumber || kind == kKindSlider || kind == kKindBar) return As<ValueHead>(item);
  return nullptr;
}

// Writes the generic text of the value item `shown` (the current item, or
// the inner item of a custom type) into the buffer; answers the box width
// in characters, 0 when the field refuses entry.
int FormatGenericEntry(SpecItem* current, SpecItem* shown, DataPtr data, int width, char* buffer) {
  // Answering 0 makes StartFieldEntry open no box, as for switches and ranges of 0 or 1. Otherwise
  // the number takes width - 2 characters: width 4 gives width code 1, two characters; a range
  // above 999 gives width 8, code 5, six characters.
  const uint8_t kind = EndKind(shown->flags);
  if (!IsValueItem(shown->flags) || kind == kKindSwitch) return 0;
  if (kind == kKindNumber && (As<ValueItem>(shown)->options & 0x8000)) return 0;
  const int32_t value = GetClampedFieldValue(current, data);
  if (FieldRange() <= 1) return 0;
  if (FieldRange() > 999) width = 8;
  const int64_t shownValue = int64_t{value} + GetDisplayOffset(current);
  const int32_t displayed = static_cast<int32_t>(std::clamp<int64_t>(shownValue, INT32_MIN, INT32_MAX));
  // Right-aligned in width - 2 characters: FormatInt writes at most 11.
  char* end = FormatIntSpaces(buffer, displayed, std::clamp(width - 3, 0, 7));
  *end = 0;
  if (const ValueHead* head = NumberLikeHead(shown)) {
    if (IsListFormat(head->format)) {
      // List, note and hexadecimal texts replace the number just written and use the raw value,
      // without the display offset.
      const int n = CopyListEntry(static_cast<int16_t>(value), head->format, buffer, kEntryBufferBytes);
      return n > 0 ? n : kEntryBufferChars;
    }
    if (head->format == 214) {
      FormatNoteName(buffer, value);
    } else if (head->format == 232 && CurrentWindowShowsHex()) {
      end = FormatHexByte(buffer, value, 0);
      *end = 0;
    }
  }
  return width;
}

void FieldEntryCompletion() { EntryDone(); }

}  // namespace

char* EntryBuffer() { return FieldEntryGlobals().buffer; }
bool& EntryValueApplied() { return FieldEntryGlobals().applied; }

void ResetValueEntryForTesting() { FieldEntryGlobals() = FieldEntryState{}; }

bool StartFieldEntry() {
  if (BodyFlag()) return false;
  FieldEntryState& st = FieldEntryGlobals();
  WalkContext& walk = Walk();
  SpecItem* item = walk.currentItem;
  DataPtr data = walk.fieldData;
  if (!item || IsContainer(item->flags)) return false;
  char* buffer = st.buffer;
  int width = 4;
  int length = 0;
  SpecItem* shown = item;
  while (EndKind(shown->flags) == kKindCustom) {
    CustomValueType* t = As<CustomValueType>(shown);
    if (t->text) {
      std::memset(buffer, 0, kEntryBufferBytes);
      // The answer has three meanings: 0 refuses entry, a positive one is the length of the
      // finished text, and a negative one is a box width for the inner type, so -6 goes on inward
      // with width 6.
      const int32_t answer = t->text(0, buffer, kEntryBufferBytes);
      buffer[kEntryBufferChars] = 0;
      if (answer == 0) return false;
      if (answer > 0) {
        length = static_cast<int>(std::min<int32_t>(answer, kEntryBufferChars));
        break;
      }
      width = static_cast<int>(std::min<int64_t>(-int64_t{answer}, kEntryBufferChars));
    }
    shown = t->inner.spec();
  }
  if (length == 0) {
    if (!IsValueItem(shown->flags)) {
      // A routine object has no value to type, so its click routine runs instead and no box opens.
      if (EndKind(shown->flags) == kKindRoutineObject) {
        if (ItemRoutine click = As<RoutineItem>(shown)->click) click(shown, 0, 0, data);
        RedrawCurrentField();
      }
      return false;
    }
    length = FormatGenericEntry(item, shown, data, width, buffer);
    if (length == 0) return false;
  }
  if (length < 1 || length > kEntryBufferChars) length = kEntryBufferChars;

  st.saved = FieldHitRecord{};
  st.saved.context = walk;
  st.saved.x = walk.x;
  st.addresses = KeepWalkAddresses(walk);
  if (!EditTextAt(buffer, length, walk.x, walk.y, walk.fontIndex)) return false;
  // Set only once the box is up, because EntryDone discards the text without it.
  st.open = true;
  SetTextEditCompletion(&FieldEntryCompletion);
  return true;
}

void EditFieldValue(SpecItem* item, DataPtr data) {
  if (item && SelectField(item, data)) StartFieldEntry();
}

int32_t EntryDone() {
  FieldEntryState& st = FieldEntryGlobals();
  const bool wasOpen = st.open;
  // Cleared at once, so a second completion stores nothing. Empty text or a leading '!' abandons
  // the entry.
  st.open = false;
  char* text = st.buffer;
  text[kEntryBufferChars] = 0;
  if (!wasOpen || text[0] == 0 || text[0] == '!') {
    ParseOnly() = false;
    return NO_VALUE;
  }
  FieldHitRecord record = st.saved;
  // The saved addresses are resolved into a copy of the record, which must be activated before
  // Walk() is read below; if they no longer resolve, nothing is stored.
  if (!ResolveWalkAddresses(st.addresses, &record.context)) return NO_VALUE;
  ActivateFieldContext(&record);

  SpecItem* item = Walk().currentItem;
  DataPtr data = Walk().fieldData;
  if (!item || IsContainer(item->flags)) return NO_VALUE;
  int32_t value = 0;
  bool relative = false;
  bool done = false;
  if (const ValueHead* head = NumberLikeHead(item); head && IsListFormat(head->format)) {
    value = BestListItemMatch(text, item);
    if (value == NO_VALUE) return NO_VALUE;
    done = true;
  }
  SpecItem* shown = item;
  while (!done && EndKind(shown->flags) == kKindCustom) {
    CustomValueType* t = As<CustomValueType>(shown);
    if (t->text) {
      // '+' always means a step. '-' means one only where the inner minimum is not negative;
      // otherwise "-5" is the value itself. For a step the routine gets the text after the sign,
      // and the sign is applied to its answer.
      const bool negativeAllowed = t->inner.head.minimum < 0;
      // Cleared first so that a set flag afterwards can only come from this call; it means the
      // routine stored the value itself, and SetFieldValue is skipped.
      EntryValueApplied() = false;
      if (text[0] == '+' || (text[0] == '-' && !negativeAllowed)) {
        RelativeParse() = true;
        const int64_t step = t->text(1, text + 1, kEntryBufferBytes - 1);
        RelativeParse() = false;
        value = static_cast<int32_t>(std::clamp<int64_t>(text[0] == '-' ? -step : step, INT32_MIN, INT32_MAX));
        relative = true;
      } else {
        RelativeParse() = false;
        value = t->text(1, text, kEntryBufferBytes);
      }
      if (EntryValueApplied()) {
        EntryValueApplied() = false;
        ParseOnly() = false;
        return value;
      }
      done = true;
      break;
    }
    shown = t->inner.spec();
  }
  if (!done) {
    const FieldLimits limits = FieldLimitsOf(item, data);
    const int64_t offset = GetDisplayOffset(item);
    // The test uses the minimum as displayed: with minimum 0 and offset 1, "-3" steps down by 3,
    // but with minimum -64 and offset 0 it enters -3.
    if (text[0] == '+' || (text[0] == '-' && int64_t{limits.minimum} + offset >= 0)) {
      const int64_t step = ValueFromText(text + 1, kEntryBufferChars - 1, false);
      value = static_cast<int32_t>(std::clamp<int64_t>(text[0] == '-' ? -step : step, INT32_MIN, INT32_MAX));
      relative = true;
    } else {
      // The offset is taken off again, so 5 typed at offset 1 stores 4. Steps skip this, since a
      // difference is the same with or without the offset.
      value = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{ValueFromText(text, kEntryBufferChars, false)} - offset, INT32_MIN, INT32_MAX));
    }
  }
  // The request holds for one entry: the parsed value is answered and the field left alone. After
  // a relative entry the answer is the signed step, not the resulting value.
  if (ParseOnly()) {
    ParseOnly() = false;
    return value;
  }
  SetFieldValue(relative ? kSetRelative : kSetAbsolute, value);
  return value;
}

}  // namespace orvandel
