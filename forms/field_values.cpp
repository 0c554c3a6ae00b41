/*
 * Reads, limits, stores and redraws the value behind a form item. SetFieldValue is the centre: it
 * takes the current item and data from the walk context, lets message and custom items handle the
 * change themselves, and otherwise reads the old value, clamps the new one, confirms a press,
 * stores, runs the change routine and redraws. A custom item's change routine comes back in
 * through the bypass bit. The last value, force flag, range and redraw filter are shared state
 * that outlives a call and is reached through reference accessors.
 */
#include "forms/field_values.h"

#include <algorithm>

#include "forms/editor_frame.h"
#include "forms/field_clicks.h"
#include "forms/field_press.h"
#include "forms/form_boxes.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/bytes.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

inline constexpr uint16_t kTextListFormats = 256;

struct Values {
  int32_t last = NO_VALUE;
  int32_t set = 0;
  // Non-zero lets an unchanged value run through store, change and redraw; 255 does so once and is
  // then cleared.
  uint8_t force = 0;
  int32_t range = 0;
  RedrawFilterState filter;
};

Values& V() {
  static Values values;
  return values;
}

bool IsPlainValue(uint8_t kind) { return kind >= kKindNumber && kind <= kKindHScrollBar; }

// The code is the bit count less one, so 31 stands for a full 32 bits.
int WidthCode(const ValueHead& v) { return std::min<int>(v.widthCode, 31); }

uint32_t LoadWord(FieldStorage storage, DataPtr data) {
  switch (storage) {
    case FieldStorage::WholeByte:
    case FieldStorage::Byte: return data[0];
    case FieldStorage::WordHighFirst: return static_cast<uint32_t>(data[0]) << 8 | data[1];
    case FieldStorage::Word: return host::Load16(data);
    case FieldStorage::DoubleWord: return host::Load32(data);
  }
  return 0;
}

void StoreWord(FieldStorage storage, DataPtr data, uint32_t word) {
  switch (storage) {
    case FieldStorage::WholeByte:
    case FieldStorage::Byte: data[0] = static_cast<uint8_t>(word); break;
    case FieldStorage::WordHighFirst:
      data[0] = static_cast<uint8_t>(word >> 8);
      data[1] = static_cast<uint8_t>(word);
      break;
    case FieldStorage::Word: host::Store16(data, word); break;
    case FieldStorage::DoubleWord: host::Store32(data, word); break;
  }
}

// Takes the field's bits out of the loaded word. With bit position 3 and width code 2, the shift
// is 2 and the mask 7, so a byte of 0x1C reads as 7; with a negative minimum, 7 is above 3 and
// becomes 7 - 7 - 1 = -1.
int32_t ReadBits(const ValueHead& v, DataPtr data) {
  if (!data) return 0;
  bool isSigned = v.minimum < 0;
  FieldStorage storage = FieldStorageOf(v, data);
  if (storage == FieldStorage::WholeByte) return isSigned ? static_cast<int8_t>(data[0]) : data[0];
  int shift = v.bitPosition - 1;
  if (shift >= 32) return 0;
  int wc = WidthCode(v);
  uint64_t mask = (uint64_t{1} << (wc + 1)) - 1;
  uint64_t raw = (static_cast<uint64_t>(LoadWord(storage, data)) >> shift) & mask;
  if (isSigned && wc >= 1 && raw > (mask >> 1)) {
    return static_cast<int32_t>(static_cast<int64_t>(raw) - static_cast<int64_t>(mask) - 1);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(raw));
}

// Keeps the neighbouring bits: writing 2 at bit position 3 with width code 2 into a byte of 0xFF
// clears 0x1C and sets 8, leaving 0xEB. The value is not range-checked; excess bits are masked
// off.
void WriteBits(const ValueHead& v, DataPtr data, int32_t value) {
  if (!data) return;
  FieldStorage storage = FieldStorageOf(v, data);
  if (storage == FieldStorage::WholeByte) {
    data[0] = static_cast<uint8_t>(value);
    return;
  }
  int shift = v.bitPosition - 1;
  if (shift >= 32) return;
  uint64_t mask = (uint64_t{1} << (WidthCode(v) + 1)) - 1;
  uint64_t word = LoadWord(storage, data);
  word &= ~(mask << shift);
  word |= (static_cast<uint64_t>(static_cast<uint32_t>(value)) & mask) << shift;
  StoreWord(storage, data, static_cast<uint32_t>(word));
}

// The plain item whose kind decides the change routine of an item.
SpecItem* ChangeTarget(SpecItem* item) {
  if (EndKind(item->flags) == kKindCustom) return As<CustomValueType>(item)->inner.spec();
  return item;
}

bool IsTextListField(const SpecItem* item) {
  uint8_t kind = EndKind(item->flags);
  if (kind == kKindNumber) return As<ValueHead>(item)->format >= kTextListFormats;
  if (kind == kKindStringList) return (item->flags & kItemErasedBackground) != 0;
  return false;
}

}  // namespace

FieldStorage FieldStorageOf(const ValueHead& field, DataPtr data) {
  int top = field.bitPosition + WidthCode(field);
  if (field.bitPosition == 0) return FieldStorage::WholeByte;
  if (top <= 8) return FieldStorage::Byte;
  if (top <= 16) {
    // The byte order depends on the address: at an odd one the high byte comes first, so moving
    // data to another parity changes how it is read. Bit position 9 with width code 7 ends at bit
    // 16 and still fits a word.
    return (reinterpret_cast<uintptr_t>(data) & 1) ? FieldStorage::WordHighFirst : FieldStorage::Word;
  }
  return FieldStorage::DoubleWord;
}

int32_t GetFieldValue(SpecItem* item, DataPtr data) {
  if (!item || IsContainer(item->flags)) return 0;
  uint8_t kind = EndKind(item->flags);
  switch (kind) {
    // The masked bits are returned as they are: mask 0x10 gives 16 for on, not 1.
    case kKindSwitch: return data ? (data[0] & As<SwitchItem>(item)->mask) : 0;
    case kKindCustom: {
      CustomValueType* t = As<CustomValueType>(item);
      return t->get ? t->get(item, data) : GetInnerFieldValue(item, data);
    }
    case kKindMessage: {
      MessageItem* m = As<MessageItem>(item);
      return m->routine ? m->routine(kMsgGetValue, 0, 0, item, data) : 0;
    }
    default: return IsPlainValue(kind) ? ReadBits(*As<ValueHead>(item), data) : 0;
  }
}

// Stores without clamping, change routine or redraw; SetFieldValue adds those. RunFieldChange also
// uses it to put an old value back.
void PutFieldValue(SpecItem* item, DataPtr data, int32_t value) {
  if (!item || IsContainer(item->flags)) return;
  uint8_t kind = EndKind(item->flags);
  switch (kind) {
    case kKindSwitch: {
      if (!data) return;
      uint8_t mask = As<SwitchItem>(item)->mask;
      data[0] = static_cast<uint8_t>(value ? (data[0] | mask) : (data[0] & ~mask));
      return;
    }
    case kKindCustom: {
      CustomValueType* t = As<CustomValueType>(item);
      if (t->set) t->set(item, data, value);
      else PutInnerFieldValue(item, data, value);
      return;
    }
    case kKindMessage: {
      MessageItem* m = As<MessageItem>(item);
      if (m->routine) m->routine(kMsgPutValue, value, 0, item, data);
      return;
    }
    default:
      if (IsPlainValue(kind)) WriteBits(*As<ValueHead>(item), data, value);
  }
}

FieldLimits FieldLimitsOf(SpecItem* item, DataPtr data) {
  if (!item || IsContainer(item->flags)) return {};
  uint8_t kind = EndKind(item->flags);
  switch (kind) {
    case kKindSwitch: return FieldLimits{0, 1};
    case kKindCustom: {
      const ValueHead& inner = As<CustomValueType>(item)->inner.head;
      return FieldLimits{inner.minimum, inner.maximum};
    }
    case kKindMessage: {
      MessageItem* m = As<MessageItem>(item);
      if (!m->routine) return {};
      return FieldLimits{m->routine(kMsgMinimum, 0, 0, item, data), m->routine(kMsgMaximum, 0, 0, item, data)};
    }
    default:
      if (!IsPlainValue(kind)) return {};
      return FieldLimits{As<ValueHead>(item)->minimum, As<ValueHead>(item)->maximum};
  }
}

// Clamps the answer, not the stored data, and leaves the range in FieldRange.
int32_t GetClampedFieldValue(SpecItem* item, DataPtr data) {
  int32_t value = GetFieldValue(item, data);
  if (item && !IsContainer(item->flags) && EndKind(item->flags) == kKindSwitch) {
    // The limits 0 and 1 would turn a mask value such as 16 into 1, so a switch skips them.
    V().range = 1;
    return value;
  }
  FieldLimits limits = FieldLimitsOf(item, data);
  V().range = static_cast<int32_t>(static_cast<int64_t>(limits.maximum) - limits.minimum);
  if (value > limits.maximum) return limits.maximum;
  if (value < limits.minimum) return limits.minimum;
  return value;
}

// Works out the value to store for an absolute or relative request. With limits 0 to 127, 120 plus
// 10 gives 127; a field of two values wraps instead, so 1 plus 1 within 0 to 1 gives 0.
int32_t ClampFieldValue(int mode, SpecItem* item, int32_t current, int32_t value) {
  if (!item) return value;
  bool relative = mode == kSetRelative || mode == kSetFromPress;
  if (!IsContainer(item->flags) && EndKind(item->flags) == kKindSwitch) {
    if (!relative) return value;
    // A switch ignores the size of a step: 0 keeps the state, anything else toggles it.
    if (value == 0) return current;
    return current == 0 ? 1 : 0;
  }
  FieldLimits limits = FieldLimitsOf(item, Walk().fieldData);
  int64_t v = relative ? static_cast<int64_t>(current) + value : value;
  bool twoValues = static_cast<int64_t>(limits.maximum) - limits.minimum <= 1;
  if (v > limits.maximum) return twoValues ? limits.minimum : limits.maximum;
  if (v < limits.minimum) return twoValues ? limits.maximum : limits.minimum;
  return static_cast<int32_t>(v);
}

int SetFieldValue(uint16_t modeWord, int32_t value) {
  Values& vals = V();
  // Cleared so that the message and custom branches can tell whether a nested call already
  // recorded the value.
  vals.last = NO_VALUE;
  SpecItem* item = Walk().currentItem;
  if (!item || IsContainer(item->flags)) return 0;
  DataPtr data = Walk().fieldData;
  uint8_t kind = EndKind(item->flags);
  bool bypass = (modeWord & kSetBypass) != 0;
  if (kind == kKindMessage && !bypass) {
    vals.set = 1;
    MessageItem* m = As<MessageItem>(item);
    if (!m->routine) return 0;
    int r = m->routine(kMsgChange, modeWord, value, item, data);
    if (vals.last == NO_VALUE) vals.last = m->routine(kMsgGetValue, 0, 0, item, data);
    return r;
  }
  if (kind == kKindCustom && !bypass) {
    vals.set = 1;
    CustomValueType* t = As<CustomValueType>(item);
    int r = t->change ? t->change(modeWord, value) : SetFieldValueDirect(modeWord, value);
    // The change routine may have moved the context, so item and data are taken from it afresh.
    const WalkContext& after = Walk();
    if (vals.last == NO_VALUE && after.currentItem && after.fieldData)
      vals.last = GetFieldValue(after.currentItem, after.fieldData);
    return r;
  }
  int mode = modeWord & 0xFF;
  // A bypassed call on a custom item leaves the flag as it stands, since it can run inside that
  // item's change routine, after the outer call has set it.
  if (!(kind == kKindCustom && bypass)) vals.set = 1;
  int32_t old = GetFieldValue(item, data);
  int32_t next = ClampFieldValue(mode, item, old, value);
  if (mode == kSetFromPress) next = ConfirmFieldPress(next, old);
  vals.last = next;
  if (next == old && vals.force == 0) return 0;
  if (vals.force == 255) vals.force = 0;
  ResetBlink(0);
  // Stored first so that the change routine finds the new value in the data, unless
  // kItemKeepOldValue makes RunFieldChange put the old one back.
  PutFieldValue(item, data, next);

  if (kind == kKindSwitch) {
    SwitchItem* s = As<SwitchItem>(item);
    bool pressShown = (s->style & 0x3F) != 0;
    bool changeFirst = (s->style & 0x80) != 0;
    if (pressShown) ShowSwitchPress(changeFirst, s->style, s->icon, next, old);
    ResetDigitEntry();
    // ShowSwitchPress already ran the change when both flags are set; running it again here would
    // apply it twice.
    if (!(pressShown && changeFirst)) RunFieldChange(next, old, 0);
  } else {
    RunFieldChange(next, old, 0);
  }

  // Bit 0x80 makes the filter end after one suppressed redraw. The answer is still 1, as the value
  // was stored.
  if (RedrawFilterExcludes()) {
    if (vals.filter.active & 0x80) vals.filter.active = 0;
    return 1;
  }
  const WalkContext& w = Walk();
  if (w.currentItem) {
    if (IsTextListField(w.currentItem)) FillBackground(w.x, w.y, w.w, w.h);
    RedrawCurrentField();
  }
  return 1;
}

int SetFieldValueDirect(uint16_t modeWord, int32_t value) {
  return SetFieldValue(static_cast<uint16_t>(modeWord | kSetBypass), value);
}

int EmbeddedValueChange(int mode, int32_t amount) { return SetFieldValueDirect(static_cast<uint16_t>(mode), amount); }

// Points the walk context at the given field without saving what it held, which is left to the
// caller. The box is cut to 16 bits.
void EnterFieldContext(SpecItem* item, DataPtr data, int x, int y, int w, int h, FieldChangeRoutine change) {
  WalkContext& c = Walk();
  c.currentItem = item;
  c.fieldData = data;
  c.x = static_cast<int16_t>(x);
  c.y = static_cast<int16_t>(y);
  c.w = static_cast<int16_t>(w);
  c.h = static_cast<int16_t>(h);
  if (change) {
    c.changeRoutine = change;
    // RunFieldChange skips the context's routine while this is set, so the new routine would not
    // run.
    c.changeIsClickFilter = false;
  }
}

int SetFieldValueAt(uint16_t modeWord, int32_t value, SpecItem* item, DataPtr data, int x, int y, int w, int h,
                    FieldChangeRoutine change, ActivationRoutine activation) {
  EnterFieldContext(item, data, x, y, w, h, change);
  if (activation) Walk().activationRoutine = activation;
  return SetFieldValue(modeWord, value);
}

void RunFieldChange(int32_t newValue, int32_t oldValue, int32_t zero) {
  int savedFont = Port().fontSizeIndex;
  SpecItem* item = Walk().currentItem;
  DataPtr data = Walk().fieldData;
  if (item && !IsContainer(item->flags)) {
    // Undoes the store before the routines run; they get the new value as an argument.
    if (item->flags & kItemKeepOldValue) PutFieldValue(item, data, oldValue);
    if (EndKind(item->flags) == kKindMessage) {
      MessageItem* m = As<MessageItem>(item);
      if (m->routine) m->routine(kMsgChanged, newValue, oldValue, item, data);
    } else {
      SpecItem* target = ChangeTarget(item);
      FieldChangeRoutine routine = nullptr;
      // Own-change kinds use the routine in the item, which for a custom item is its inner one;
      // the others fall to the context's routine, unless that is a click filter.
      switch (static_cast<uint8_t>(target->flags)) {
        case kKindNumberOwnChange: routine = As<ValueItem>(target)->ownChange; break;
        case kKindStringListOwnChange: routine = As<StringListItem>(target)->ownChange; break;
        case kKindSwitchOwnChange: routine = As<SwitchItem>(target)->ownChange; break;
        default:
          if (!Walk().changeIsClickFilter) routine = Walk().changeRoutine;
      }
      if (routine) routine(newValue, oldValue, zero);
    }
  }
  if (savedFont >= 0) ForceFontSize(savedFont);
}

int32_t GetDisplayOffset(SpecItem* item) {
  if (!item || IsContainer(item->flags)) return 0;
  switch (EndKind(item->flags)) {
    case kKindNumber: return As<ValueItem>(item)->displayOffset;
    case kKindSlider: return As<SliderItem>(item)->numberOffset;
    case kKindBar: return As<BarItem>(item)->numberOffset;
    case kKindCustom: return GetDisplayOffset(As<CustomValueType>(item)->inner.spec());
    case kKindMessage: {
      MessageItem* m = As<MessageItem>(item);
      return m->routine ? m->routine(kMsgDisplayOffset, 0, 0, item, Walk().fieldData) : 0;
    }
    default: return 0;
  }
}

int FieldRangeCheck(int32_t value) {
  FieldLimits limits = FieldLimitsOf(Walk().currentItem, Walk().fieldData);
  if (value > limits.maximum) return 2;
  if (value < limits.minimum) return 1;
  return 0;
}

// The right and bottom edges are outside: x 10 and width 20 accept 10 to 29, while the inclusive
// test below also takes 30.
bool MouseInField() {
  const WalkContext& w = Walk();
  const InputState& in = Input();
  return in.mouseX >= w.x && in.mouseX < w.x + w.w && in.mouseY >= w.y && in.mouseY < w.y + w.h;
}

bool MouseInFieldInclusive() {
  const WalkContext& w = Walk();
  const InputState& in = Input();
  return in.mouseX >= w.x && in.mouseX <= w.x + w.w && in.mouseY >= w.y && in.mouseY <= w.y + w.h;
}

// Each argument is cut to 16 bits first, so the product fits 32 bits, but a divisor of 65536
// becomes 0 and gives the empty result. 100 * 3 / 7 gives 42 with remainder 6.
MulDivResult MulDivShort(int32_t a, int32_t b, int32_t c) {
  int32_t divisor = static_cast<int16_t>(c);
  if (divisor == 0) return {};
  int32_t product = static_cast<int32_t>(static_cast<int16_t>(a)) * static_cast<int16_t>(b);
  return MulDivResult{product / divisor, product % divisor};
}

int32_t GetInnerFieldValue(SpecItem* item, DataPtr data) {
  if (!item || EndKind(item->flags) != kKindCustom) return 0;
  return GetFieldValue(As<CustomValueType>(item)->inner.spec(), data);
}

void PutInnerFieldValue(SpecItem* item, DataPtr data, int32_t value) {
  if (!item || EndKind(item->flags) != kKindCustom) return;
  PutFieldValue(As<CustomValueType>(item)->inner.spec(), data, value);
}

int32_t& LastFieldValue() { return V().last; }
int32_t& FieldValueSet() { return V().set; }
uint8_t& ForceFieldChange() { return V().force; }
int32_t& FieldRange() { return V().range; }
RedrawFilterState& RedrawFilter() { return V().filter; }

bool RedrawFilterExcludes() {
  const RedrawFilterState& f = V().filter;
  if (!f.active) return false;
  const WalkContext& w = Walk();
  if (IsFrameScrollBarItem(w.currentItem)) return false;
  // With no form set, everything that got past the scroll bar test is left out; with one, the
  // form's other items are, while the filter's own item is still drawn.
  return !f.form || (f.form == w.formRoot && w.currentItem != f.item);
}

void ResetFieldValuesForTesting() { V() = Values{}; }

}  // namespace orvandel
