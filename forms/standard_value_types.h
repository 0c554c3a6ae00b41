// The mouse-step column rule of the custom value types and the standard
// types of fixed-point values and value ranges.
//
// Event data and note types: the data of an event data type points at an
// event cell's first data byte (the cell's status byte 5 bytes before it),
// the velocity type's at the second data byte (the status 4 bytes before,
// the continuation bit in the cell's fourth byte).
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
#include <span>

#include "forms/form_tree.h"

namespace orvandel {

// The column steps of every type that steps by the column under the mouse
// (fixed point, time code, tempo, positions and lengths).  A boundary below
// kStepCellBoundary is pixels from the field's left edge, kStepCellBoundary
// + n lies n character cells (of the port's digit width) from it; 0 ends
// the table.
inline constexpr uint8_t kStepCellBoundary = 210;
// The step of the first column whose boundary lies beyond `offset`
// (pixels from the field's left edge); 1 beyond every boundary.  The
// column number goes to LastStepColumn.
int32_t StepForColumn(int offset, const uint8_t* boundaries, const int32_t* steps);
// The same with boundaries in pixels.
int32_t StepForPixelColumn(int offset, std::span<const int> edges, const int32_t* steps);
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
// The first byte in decimal (3 cells), 3 cells further the upper value
// (4 cells; the wide type's from 1000 on in the small font).
void DrawNumberRange(SpecItem* item, int x, int y, DataPtr data);
// The first byte's note name (4 cells), a 4-pixel strip, the second's.
void DrawNoteRange(SpecItem* item, int x, int y, DataPtr data);
CustomValueType NumberRangeType();
CustomValueType WideNumberRangeType();
CustomValueType NoteRangeType();

// ---- event data, note names, velocity ----
// The status byte of the event whose first data byte the data is; the
// second event data type takes the low byte of the walk context's tag.
uint8_t EventData1Status(SpecItem* item, DataPtr data);
// Note kinds (note off, note, polyphonic pressure) show the byte's note
// name; System Exclusive data in a window with the hexadecimal view shows
// hexadecimal; anything else decimal.
void DrawEventData1(SpecItem* item, int x, int y, DataPtr data);
// The second event data type's drawing (the status from the walk).
void DrawWalkStatusEventData1(SpecItem* item, int x, int y, DataPtr data);
// Mode 1 parses (note names allowed); mode 0 writes a note kind's name
// (4 characters) and answers 5, or answers -5 (the generic number text).
int32_t EventData1Text(int mode, char* buffer, int size);
CustomValueType EventData1Type();
CustomValueType WalkStatusEventData1Type();
// The byte's note name in 4 cells.
void DrawNoteName(SpecItem* item, int x, int y, DataPtr data);
CustomValueType NoteNameType();
// A note (status 0x9n, no continuation cell) with a non-zero velocity
// cannot be changed to 0: the type's minimum is 1 for it, else 0.
int ChangeVelocity(int mode, int32_t amount);
// The byte without bit 7; a note's velocity 0 shows OFF.
void DrawVelocity(SpecItem* item, int x, int y, DataPtr data);
CustomValueType VelocityType();
// -99 to 99 in the whole data byte.
CustomValueType SmallSignedType();

}  // namespace orvandel
