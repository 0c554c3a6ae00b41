/*
 * Builds the descriptors of the standard custom value types and supplies the routines they point
 * to: changing, storing, reading, converting to and from text, and drawing. The change and text
 * routines take no item; they find the field through the walk context, which must therefore stand
 * on it, while the draw routines get item and data as arguments. Ranges pack two parts into one
 * integer between their get and set routines. One shared state remembers the last mouse column and
 * which part of a range is being edited, so a text entry must name the part before it stores a
 * value.
 */
#include "forms/standard_value_types.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "forms/field_values.h"
#include "forms/form_click_state.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/value_display.h"
#include "forms/value_entry.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {

constexpr uint8_t kCellBoundary = kStepCellBoundary;

// Parts are 1 for the lower and 2 for the upper; an explicit part of 0 leaves the choice to the
// mouse or to the last part used.
struct StandardTypesState {
  int column = 0;
  int explicitPart = 0;
  int lastPart = 1;
};
StandardTypesState& TypesState() {
  static StandardTypesState state;
  return state;
}

// Null unless the walk stands on a plain item of the custom kind, so callers return early instead
// of reading another item's layout as a custom type.
CustomValueType* CurrentStandardCustom() {
  SpecItem* item = Walk().currentItem;
  if (!item || IsContainer(item->flags) || EndKind(item->flags) != kKindCustom) return nullptr;
  return As<CustomValueType>(item);
}

// At least 1, since a width of 0 would collapse all cell boundaries onto pixel 0.
int TypesCellWidth() { return std::max<int>(1, Port().charWidth); }

void TypesBlanks(char* text) {
  for (char* p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) == kHardSpace) *p = ' ';
}
// Cuts the text to size - 1 characters and always ends it: "12345" into a buffer of 4 becomes
// "123".
void TypesCopyOut(char* buffer, int size, const char* text) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

// The point position of a fixed-point type's text (its display code).
int PointPosition(const CustomValueType* t) {
  // Counted from 1: in "99.0000" (format 222) the point is the third of 7 characters, in
  // "-100.0000" (format 230) the fifth of 9. FixedPointText returns this position plus the 4
  // decimals as the text's length.
  switch (t->inner.head.format) {
    case 222: return 3;
    case 230: return 5;
    default: return 4;
  }
}
// The digit cells the integer part is shifted by for the mouse columns.
int FixedPointShift(const CustomValueType* t) {
  // ChangeFixedPoint subtracts this shift from the mouse offset, so that one boundary table, laid
  // out for format 222, serves the wider formats too.
  if (t->inner.head.format == 222) return 0;
  if (t->inner.head.format == 230) return 2;
  return t->inner.head.minimum == -10000 ? 2 : 1;  // the unit range: at least two cells
}

// Returned by value, so each descriptor can be altered without touching another; ChangeVelocity
// rewrites its limits while running. With a null get routine ReadRange yields zeros, and with a
// null set routine StoreRange stores nothing.
CustomValueType MakeStandardType(CustomChangeRoutine change, CustomSetRoutine set, CustomGetRoutine get,
                                 CustomTextRoutine text, int32_t minimum, int32_t maximum, uint16_t format,
                                 uint8_t widthCode, CustomDrawRoutine draw = nullptr) {
  CustomValueType t{.draw = draw, .change = change, .set = set, .get = get, .text = text, .inner = {}};
  t.inner.head.minimum = minimum;
  t.inner.head.maximum = maximum;
  t.inner.head.format = format;
  t.inner.head.bitPosition = 1;
  t.inner.head.widthCode = widthCode;
  return t;
}

// The range's stored parts.
struct RangeParts {
  int32_t lower = 0, upper = 0;
};
// The storage layout is told by the get routine alone: a type given another one is read and stored
// with an 8-bit upper part.
bool IsWideRange(const CustomValueType* t) { return t->get == &GetByteTriple; }
// The lower part sits in bits 0 to 7 and the upper part from bit 8: 0x7F3C reads as 60 and 127.
RangeParts ReadRange(const CustomValueType* t, DataPtr data) {
  const int32_t v = t->get ? t->get(const_cast<SpecItem*>(&t->item), data) : 0;
  RangeParts p;
  p.lower = v & 0xFF;
  p.upper = IsWideRange(t) ? (v >> 8) & 0xFFFF : (v >> 8) & 0xFF;
  return p;
}
void StoreRange(CustomValueType* t, DataPtr data, const RangeParts& p) {
  // The masks keep a part from spilling into its neighbour's bits.
  const int32_t v = (p.lower & 0xFF) | (p.upper & (IsWideRange(t) ? 0xFFFF : 0xFF)) << 8;
  if (t->set) t->set(t->spec(), data, v);
}

}  // namespace

int& LastStepColumn() { return TypesState().column; }

// Each edge is the first pixel past its column, so edges must ascend and `steps` needs an entry
// for each of them. An offset left of the field falls into column 0; one past the last edge gives
// step 1 and a column equal to the number of edges.
int32_t StepForPixelColumn(int offset, std::span<const int> edges, const int32_t* steps) {
  for (size_t column = 0; column < edges.size(); ++column) {
    if (offset < edges[column]) {
      LastStepColumn() = static_cast<int>(column);
      return steps[column];
    }
  }
  LastStepColumn() = static_cast<int>(edges.size());
  return 1;
}

// A zero byte ends the boundaries, and those after the sixteenth are ignored. Values below
// kCellBoundary are pixels, the others cells: kCellBoundary + 2 becomes pixel 16 with 8-pixel
// cells. Null boundaries give step 1.
int32_t StepForColumn(int offset, const uint8_t* boundaries, const int32_t* steps) {
  constexpr size_t kMostColumns = 16;
  int edges[kMostColumns] = {};
  size_t n = 0;
  for (; boundaries && boundaries[n] && n < kMostColumns; ++n) {
    const uint8_t b = boundaries[n];
    edges[n] = b < kCellBoundary ? b : (b - kCellBoundary) * TypesCellWidth();
  }
  return StepForPixelColumn(offset, std::span<const int>(edges, n), steps);
}

// ---- fixed point ----

int ChangeFixedPoint(int mode, int32_t amount) {
  CustomValueType* t = CurrentStandardCustom();
  if (!t) return 0;
  int64_t step = 1;
  if ((mode & 0xFF) == kSetFromPress) {
    static constexpr uint8_t kBoundaries[] = {kCellBoundary + 2, kCellBoundary + 3, kCellBoundary + 4,
                                              kCellBoundary + 5, 255, 0};
    static constexpr int32_t kSteps[] = {10000, 1000, 100, 10, 1};
    // With 8-pixel cells and no shift, a press 20 pixels into the field lies between the edges 16
    // and 24, so the step is 1000 and an amount of 3 changes the value by 3000, that is 0.3.
    const int offset = Input().mouseX - Walk().x - FixedPointShift(t) * TypesCellWidth();
    step = StepForColumn(offset, kBoundaries, kSteps);
  }
  // Multiplied in 64 bits and then limited: an amount of 300000 with step 10000 would overflow 32
  // bits.
  const int64_t change = std::clamp<int64_t>(int64_t{amount} * step, INT32_MIN, INT32_MAX);
  return SetFieldValueDirect(static_cast<uint16_t>(mode & 0xFF), static_cast<int32_t>(change));
}

// Mode 0 writes the field's value as text and returns its length; other modes read the buffer and
// return the value in ten-thousandths.
int32_t FixedPointText(int mode, char* buffer, int size) {
  CustomValueType* t = CurrentStandardCustom();
  if (!t || !buffer) return 0;
  const int p = PointPosition(t);
  if (mode == 0) {
    char text[32];
    char* end = FormatFixedPoint(text, GetFieldValue(t->spec(), Walk().fieldData), p);
    *end = 0;
    TypesBlanks(text);
    TypesCopyOut(buffer, size, text);
    return p + 4;
  }
  const char* first = buffer;
  while (*first == ' ' || static_cast<unsigned char>(*first) == kHardSpace) ++first;
  // The digit limit is the parser's shared state. It is lifted for both numbers and put back
  // afterwards, so a return added in between must restore it too.
  const int savedLimit = DigitLimit();
  DigitLimit() = 0;
  const int64_t whole = ValueFromText(buffer, 20, true);
  int64_t v = whole * 10000;
  const char* q = ParseCursor();
  if (q && (*q == '.' || *q == ',')) {
    // The weight must be set before the fraction is parsed and read after it, since it scales the
    // digits found. For "1.5", a fraction of 5 with a weight of 1000 gives 10000 + 5000 = 15000.
    DigitWeight() = 10000;
    const int64_t fraction = ValueFromText(q + 1, 4, true);
    // The fraction counts away from zero: "-0.5" is a negative value too.
    if (whole < 0 || *first == '-') v -= fraction * DigitWeight();
    else v += fraction * DigitWeight();
  }
  DigitLimit() = savedLimit;
  // Limited to what 32 bits hold, not to the type's own minimum and maximum.
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Limits are in ten-thousandths: -9.0000 to 99.0000, both filling the 7 characters of format 222.
CustomValueType FixedPoint24Type() {
  return MakeStandardType(&ChangeFixedPoint, nullptr, nullptr, &FixedPointText, -90000, 990000, 222, 31);
}
CustomValueType FixedPoint34Type() {
  return MakeStandardType(&ChangeFixedPoint, nullptr, nullptr, &FixedPointText, -400000, 990000, 229, 31);
}
CustomValueType FixedPoint44Type() {
  return MakeStandardType(&ChangeFixedPoint, nullptr, nullptr, &FixedPointText, -1000000, 1000000, 230, 31);
}
// Shares format 229 with FixedPoint34Type. FixedPointShift tells the two apart by the minimum of
// -10000, so that limit cannot be changed alone.
CustomValueType UnitFixedPointType() {
  return MakeStandardType(&ChangeFixedPoint, nullptr, nullptr, &FixedPointText, -10000, 10000, 229, 31);
}

// ---- ranges ----

int32_t GetBytePair(SpecItem*, DataPtr data) { return data ? data[0] | data[1] << 8 : 0; }
// Low byte first; bits above 15 are dropped.
void SetBytePair(SpecItem*, DataPtr data, int32_t value) {
  if (!data) return;
  data[0] = static_cast<uint8_t>(value);
  data[1] = static_cast<uint8_t>(value >> 8);
}
// The high byte of the upper part lies just before the field, so that byte must belong to the same
// record. An upper part of 300 (0x012C) has 0x2C in data[1] and 0x01 in data[-1].
int32_t GetByteTriple(SpecItem*, DataPtr data) {
  if (!data) return 0;
  const DataPtr before = OffsetData(data, -1);
  return data[0] | data[1] << 8 | *before << 16;
}
void SetByteTriple(SpecItem*, DataPtr data, int32_t value) {
  if (!data) return;
  data[0] = static_cast<uint8_t>(value);
  data[1] = static_cast<uint8_t>(value >> 8);
  *OffsetData(data, -1) = static_cast<uint8_t>(value >> 16);
}

// Whoever sets this to 1 or 2 must set it back to 0, or later mouse presses and steps keep going
// to that part.
int& ExplicitRangePart() { return TypesState().explicitPart; }

int ChangeRangeValue(int mode, int32_t amount) {
  CustomValueType* t = CurrentStandardCustom();
  if (!t) return 0;
  mode &= 0xFF;
  DataPtr data = Walk().fieldData;
  StandardTypesState& st = TypesState();
  int part = st.explicitPart;
  // A press more than 32 pixels into the field picks the upper part, whatever the cell width.
  // Other modes go on with the part used last, which may also have been an explicit one.
  if (part != 1 && part != 2) part = mode == kSetFromPress ? (Input().mouseX - Walk().x > 32 ? 2 : 1) : st.lastPart;
  st.lastPart = part;
  const RangeParts before = ReadRange(t, data);
  RangeParts after = before;
  const int32_t current = part == 1 ? before.lower : before.upper;
  const int64_t wanted = mode == kSetAbsolute ? int64_t{amount} : int64_t{current} + amount;
  const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(wanted, t->inner.head.minimum, t->inner.head.maximum));
  if (part == 1) after.lower = v;
  else after.upper = v;
  // The part being changed pushes the other along: raising the lower part of 40-60 to 70 gives
  // 70-70. With a maximum above 127 the parts are independent and may cross.
  if (t->inner.head.maximum <= 127) {
    if (part == 2 && after.upper < after.lower) after.lower = after.upper;
    if (part == 1 && after.lower > after.upper) after.upper = after.lower;
  }
  HideFocusFrame();
  StoreRange(t, data, after);
  // When the limits leave both parts as they were, as with 127 raised by 1, there is no redraw and
  // no change notice, and 0 is returned.
  if (after.lower == before.lower && after.upper == before.upper) return 0;
  const int32_t oldValue = (before.lower & 0xFF) | before.upper << 8;
  const int32_t newValue = (after.lower & 0xFF) | after.upper << 8;
  RedrawCurrentField();
  RunFieldChange(newValue, oldValue, 0);
  return 1;
}

int32_t RangeText(int mode, char* buffer, int size) {
  CustomValueType* t = CurrentStandardCustom();
  if (!t || !buffer) return 0;
  if (mode == 0) {
    const RangeParts p = ReadRange(t, Walk().fieldData);
    char text[32];
    char* end = FormatInt(text, p.lower, 2);
    *end++ = ' ';
    *end++ = ' ';
    end = FormatInt(end, p.upper, 4);
    *end = 0;
    TypesBlanks(text);
    TypesCopyOut(buffer, size, text);
    return 11;
  }
  // Both numbers are parsed before either is stored, because ParseNextNumber takes no text and
  // goes on from the parser's own position.
  const int32_t lower = ValueFromText(buffer, 10, true);
  const int32_t upper = ParseNextNumber();
  ExplicitRangePart() = 1;
  SetFieldValue(kSetAbsolute, lower);
  ExplicitRangePart() = 2;
  SetFieldValue(kSetAbsolute, upper);
  ExplicitRangePart() = 0;
  // Marks the entry as already stored, since the 0 returned here is not a value to set.
  EntryValueApplied() = true;
  return 0;
}

void DrawNumberRange(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const CustomValueType* t = As<CustomValueType>(item);
  const RangeParts p = ReadRange(t, data);
  const int cell = TypesCellWidth();
  DrawValue(p.lower, 10, x, y);
  // The lower part has three cells and the upper part the four after them.
  const int upperX = x + 3 * cell;
  if (IsWideRange(t) && p.upper >= 1000) {
    // Four cells do not hold it: the small font, moved into them.
    EraseBox(upperX, y, 4 * cell, Port().lineHeight);
    // Read before the small font is pushed, so that the text is placed against the normal line
    // height.
    const int lineHeight = Port().lineHeight;
    PushSmallFont();
    DrawValue(p.upper, 11, upperX + 4 * cell - 24, y + lineHeight - 9);
    PopFont();
    return;
  }
  DrawValue(p.upper, 11, upperX, y);
}

void DrawNoteRange(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const RangeParts p = ReadRange(As<CustomValueType>(item), data);
  const int cell = TypesCellWidth();
  DrawValue(p.lower, 214, x, y);
  // The 4-pixel gap between the names belongs to neither DrawValue, so it is erased here. With
  // 8-pixel cells it covers pixels 32 to 35 and the upper name starts at 36.
  EraseBox(x + 4 * cell, y, 4, Port().lineHeight);
  DrawValue(p.upper, 214, x + 4 * cell + 4, y);
}

CustomValueType NumberRangeType() {
  return MakeStandardType(&ChangeRangeValue, &SetBytePair, &GetBytePair, &RangeText, 0, 127, 11, 6,
                          &DrawNumberRange);
}
// An upper part above 127 needs a larger maximum than this one, and that also ends the pushing of
// parts in ChangeRangeValue.
CustomValueType WideNumberRangeType() {
  return MakeStandardType(&ChangeRangeValue, &SetByteTriple, &GetByteTriple, &RangeText, 0, 127, 11, 6,
                          &DrawNumberRange);
}
CustomValueType NoteRangeType() {
  return MakeStandardType(&ChangeRangeValue, &SetBytePair, &GetBytePair, nullptr, 0, 127, 11, 6, &DrawNoteRange);
}

// ---- event data, note names, velocity ----

namespace {

// Distances back from the field's own byte: the data pointer must lie inside an event with that
// many bytes before it.
constexpr int kStatusBeforeData1 = 5;
constexpr int kStatusBeforeVelocity = 4;
constexpr int kContinuationByteBeforeVelocity = 1;

// The MIDI messages whose first data byte is a note number: note off, note on and polyphonic key
// pressure, on all 16 channels.
bool IsNoteKind(uint8_t status) { return status >= 0x80 && status <= 0xAF; }
bool IsNoteOn(uint8_t status) { return (status & 0xF0) == 0x90; }

// The note name of a byte in 4 cells, hard spaces made blanks.
void NoteNameCells(int32_t value, char* out, int size) {
  ValueCells cells = FormatValueCells(value, 214);
  TypesBlanks(cells.text);
  TypesCopyOut(out, size, cells.text);
}

}  // namespace

// A type drawn by DrawWalkStatusEventData1 takes the status from the walk's tag and reads nothing
// before its data. Without data the status is 0, which is no note kind.
uint8_t EventData1Status(SpecItem* item, DataPtr data) {
  if (item && EndKind(item->flags) == kKindCustom && As<CustomValueType>(item)->draw == &DrawWalkStatusEventData1)
    return static_cast<uint8_t>(Walk().tag);
  return data ? data[-kStatusBeforeData1] : 0;
}

// Must stay a function of its own, because EventData1Status recognises the type by this address.
void DrawWalkStatusEventData1(SpecItem* item, int x, int y, DataPtr data) { DrawEventData1(item, x, y, data); }

void DrawEventData1(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  const uint8_t status = EventData1Status(item, data);
  const int32_t value = GetFieldValue(item, data);
  if (IsNoteKind(status)) {
    DrawValue(value, 214, x, y);
  } else if (status == 0xF0 && CurrentWindowShowsHex()) {
    DrawValue(value, 232, x, y);
  } else {
    DrawValue(value, 11, x, y);
  }
}

int32_t EventData1Text(int mode, char* buffer, int size) {
  SpecItem* item = Walk().currentItem;
  if (!item || !buffer || size <= 0) return 0;
  if (mode == 1) return ValueFromText(buffer, std::min(size - 1, 20), false);
  DataPtr data = Walk().fieldData;
  // For other events the buffer is left untouched and -5 is returned.
  if (!data || !IsNoteKind(EventData1Status(item, data))) return -5;
  NoteNameCells(GetFieldValue(item, data), buffer, size);
  return 5;
}

CustomValueType EventData1Type() {
  return MakeStandardType(&EmbeddedValueChange, nullptr, nullptr, &EventData1Text, 0, 127, 11, 6, &DrawEventData1);
}
CustomValueType WalkStatusEventData1Type() {
  CustomValueType t = EventData1Type();
  t.draw = &DrawWalkStatusEventData1;
  return t;
}

void DrawNoteName(SpecItem* item, int x, int y, DataPtr data) {
  if (item && data) DrawValue(GetFieldValue(item, data), 214, x, y);
}
// Unlike EventData1Type it shows a name whatever the status, so its byte need not lie in an event.
CustomValueType NoteNameType() {
  return MakeStandardType(&EmbeddedValueChange, nullptr, nullptr, nullptr, 0, 127, 11, 6, &DrawNoteName);
}

int ChangeVelocity(int mode, int32_t amount) {
  CustomValueType* t = CurrentStandardCustom();
  DataPtr data = Walk().fieldData;
  if (!t || !data) return 0;
  const uint8_t status = data[-kStatusBeforeVelocity];
  const bool continuation = (data[-kContinuationByteBeforeVelocity] & 0x80) != 0;
  // In MIDI a note on with velocity 0 acts as a note off, so a sounding note is kept at 1 or more.
  // Status 0x93 with velocity 64 gets minimum 1; with velocity 0 the minimum stays 0.
  const bool sounding = IsNoteOn(status) && !continuation && (data[0] & 0x7F) != 0;
  // Written into the descriptor on each call, before the value is set, because the same type
  // serves events of different kinds.
  t->inner.head.minimum = sounding ? 1 : 0;
  t->inner.head.widthCode = 6;
  return SetFieldValueDirect(static_cast<uint16_t>(mode & 0xFF), amount);
}

void DrawVelocity(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return;
  // Bit 7 is not part of the velocity: a byte of 0xC0 is drawn as 64.
  const int32_t value = data[0] & 0x7F;
  const uint8_t status = data[-kStatusBeforeVelocity];
  if (IsNoteOn(status) && value == 0) {
    const int cell = TypesCellWidth();
    EraseBox(x + 3 * cell, y, cell, Port().lineHeight);
    static const char kOff[] = {static_cast<char>(kHardSpace), 'O', 'F', 'F', 0};
    DrawTextRun(x, y, kOff);
    return;
  }
  DrawValue(value, status == 0xF0 && CurrentWindowShowsHex() ? 232 : 11, x, y);
}

CustomValueType VelocityType() {
  return MakeStandardType(&ChangeVelocity, nullptr, nullptr, nullptr, 0, 127, 232, 6, &DrawVelocity);
}

CustomValueType SmallSignedType() {
  CustomValueType t = MakeStandardType(&EmbeddedValueChange, nullptr, nullptr, nullptr, -99, 99, 10, 7);
  t.inner.head.bitPosition = 0;  // the whole byte
  return t;
}

}  // namespace orvandel
