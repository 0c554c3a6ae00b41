// The mouse-step column rule of the custom value types and the standard
// types of fixed-point values and value ranges.
//
// Step columns: a change routine in mouse-scaled mode multiplies the
// amount by the step of the column under the mouse.  A column table is a
// zero-terminated run of boundary bytes, each a pixel offset (below 210)
// or 210 plus a number of digit cells, with one step per column.
//
// Fixed-point values are held in 1/10000 (2.4, 3.4 and 4.4 digits shown);
// a range is two bytes (lower first) or, for the wide type, an upper value
// of 16 bits whose high byte lies before the data.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The step of the first column whose boundary lies beyond `offset`
// (pixels from the field's left edge); 1 beyond every boundary.  The
// column number goes to LastStepColumn.
int32_t StepForColumn(int offset, const uint8_t* boundaries, const int32_t* steps);
int& LastStepColumn();

// ---- fixed point ----
int ChangeFixedPoint(int mode, int32_t amount);
int32_t FixedPointText(int mode, char* buffer, int size);
CustomValueType FixedPoint24Type();
CustomValueType FixedPoint34Type();
CustomValueType FixedPoint44Type();
CustomValueType UnitFixedPointType();

// ---- ranges ----
// The two data bytes as one value, first byte low; the wide form keeps
// bits 16-23 in the byte before the data.
int32_t GetBytePair(SpecItem* item, DataPtr data);
void SetBytePair(SpecItem* item, DataPtr data, int32_t value);
int32_t GetByteTriple(SpecItem* item, DataPtr data);
void SetByteTriple(SpecItem* item, DataPtr data, int32_t value);
// The part RangeText chose (1 lower, 2 upper; 0 none), and the part
// changed last.
int& ExplicitRangePart();
// Changes the lower or upper part of the current range field; the parts
// stay ordered.  Answers 1 after a change.
int ChangeRangeValue(int mode, int32_t amount);
// Mode 1 reads and stores both parts itself (EntryValueApplied); mode 0
// writes "lll  uuuuu".
int32_t RangeText(int mode, char* buffer, int size);
CustomValueType NumberRangeType();
CustomValueType WideNumberRangeType();

}  // namespace orvandel
