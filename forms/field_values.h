// Field values: reading and writing the bit field a value item is bound to,
// clamping to the item's range, and the one change path `SetFieldValue`.
//
// A plain value item describes its bit field by a bit position (1-based
// lowest bit, 0 = the whole byte) and a width code (bits - 1); a negative
// minimum makes it signed.  The storage:
//   - position 0: the byte at the data address;
//   - position + width code at most 8: one byte;
//   - at most 16 on an odd data address: a 16-bit word, high byte first;
//   - at most 16: a 16-bit little-endian word;
//   - otherwise: a 32-bit little-endian word (also on an odd address, so a
//     wider field is never cut to 16 bits; `FindOddWideFields` reports trees
//     that bind one).
// Switches ('Q') read their data byte ANDed with their mask, custom types
// ('T') their get and set routines, message items ('W') messages 129 and
// 130.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// Sentinels: no value seen / no list match, and the ends of a list
// enumeration.
inline constexpr int32_t NO_VALUE = static_cast<int32_t>(0xFD311629u);
inline constexpr int32_t LIST_END = static_cast<int32_t>(0xFF8B344Fu);

// Mode word of SetFieldValue: the low byte is the mode.
inline constexpr uint16_t kSetAbsolute = 0;
inline constexpr uint16_t kSetRelative = 1;
inline constexpr uint16_t kSetFromPress = 2;
// Bypasses a 'T' item's change routine and a 'W' item's message 132.
inline constexpr uint16_t kSetBypass = 0x100;

enum class FieldStorage { WholeByte, Byte, WordHighFirst, Word, DoubleWord };
FieldStorage FieldStorageOf(const ValueHead& field, DataPtr data);

int32_t GetFieldValue(SpecItem* item, DataPtr data);
void PutFieldValue(SpecItem* item, DataPtr data, int32_t value);
// The value clamped into the item's range (a switch unclamped); stores
// maximum - minimum in FieldRange.
int32_t GetClampedFieldValue(SpecItem* item, DataPtr data);

struct FieldLimits {
  int32_t minimum = 0;
  int32_t maximum = 0;
};
// The range of a value item: its own, a 'T' item's inner item's, a 'W'
// item's answers to messages 133 and 134; 0 to 1 for a switch.
FieldLimits FieldLimitsOf(SpecItem* item, DataPtr data);

// The value to store.  Switch: absolute mode gives the value, a relative
// mode keeps the state for a step of 0 and toggles it otherwise.  Others: a
// relative mode adds the step (in 64 bits); above the maximum gives the
// maximum and below the minimum the minimum, except that a range of at most
// two values wraps to the other end.
int32_t ClampFieldValue(int mode, SpecItem* item, int32_t current, int32_t value);

// Changes the current field of the walk context (item, data and box):
// clamps, stores, runs the change step and redraws.  Answers 0 when nothing
// changed, 1 after a change; a 'T' change routine's or a 'W' item's own
// answer otherwise.
int SetFieldValue(uint16_t modeWord, int32_t value);
int SetFieldValueDirect(uint16_t modeWord, int32_t value);
// The change routine of a custom item that stands for its embedded number:
// SetFieldValueDirect in the custom change routines' form.  The dialog
// bridge recognises such items by this routine.
int EmbeddedValueChange(int mode, int32_t amount);
// Makes the item with its data and box the current field of the walk
// context, with the change routine replaced when one is given (non-null).
void EnterFieldContext(SpecItem* item, DataPtr data, int x, int y, int w, int h, FieldChangeRoutine change);
// Makes the item with its data and box the current field, replaces the
// change and activation routines when given (non-null), then SetFieldValue.
int SetFieldValueAt(uint16_t modeWord, int32_t value, SpecItem* item, DataPtr data, int x, int y, int w, int h,
                    FieldChangeRoutine change, ActivationRoutine activation);

// The change step of the current field; the font size index is forced back
// afterwards.
void RunFieldChange(int32_t newValue, int32_t oldValue, int32_t zero);

// The offset added to the value before display.
int32_t GetDisplayOffset(SpecItem* item);
// 2 above the current field's maximum, 1 below its minimum, 0 inside.
int FieldRangeCheck(int32_t value);
// Whether the mouse lies in the current item box (right and bottom edges
// excluded, or included).
bool MouseInField();
bool MouseInFieldInclusive();

struct MulDivResult {
  int32_t quotient = 0;
  int32_t remainder = 0;
};
// (a x b) / c and the remainder, the operands taken as signed 16-bit; a
// divisor of 0 answers 0.
MulDivResult MulDivShort(int32_t a, int32_t b, int32_t c);

// The get and set routines of the generic custom types: the plain value
// item inside the 'T' record.
int32_t GetInnerFieldValue(SpecItem* item, DataPtr data);
void PutInnerFieldValue(SpecItem* item, DataPtr data, int32_t value);

// Program-wide values.
int32_t& LastFieldValue();  // NO_VALUE at the start of each SetFieldValue
int32_t& FieldValueSet();   // set to 1 by SetFieldValue (not by a bypassing call on a 'T' item)
// While non-zero a change to the same value is still stored, notified and
// redrawn; 255 lasts for one change.
uint8_t& ForceFieldChange();
int32_t& FieldRange();  // maximum - minimum of the last field asked

// While active (and no form is named, or the named form is the current form
// and the current item is not the named item), changed fields are not
// redrawn and the redraw routines draw nothing.
struct RedrawFilterState {
  uint8_t active = 0;
  SpecItem* form = nullptr;
  SpecItem* item = nullptr;
};
RedrawFilterState& RedrawFilter();
// Whether the filter holds back the current field now.
bool RedrawFilterExcludes();

// Tests: the program-wide values back to their start.
void ResetFieldValuesForTesting();

}  // namespace orvandel
