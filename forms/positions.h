// Song positions and event lengths as fields show and take them: bar,
// beat, division and tick counted through the song's time signatures.
//
// Positions are `Position` values (ticks shifted left by 8 at 960 ticks
// per quarter note, bar 1 at 0x960000); the position types of the custom
// type table hold ticks (bar 1 at 38400).  An event cell's first word
// holds the position with its status byte in the low 8 bits and the
// continuation flag in bit 31.
//
// The texts: a position is bar (4 characters), beat (3), division (3) and
// tick (4), each counted from 1, the division left blank when it is not
// shorter than the beat; a length the same counted from 0, with "_" for
// leading zero counts.  Typed positions and lengths are read part by part
// (`ParseNextIndex`, `ParseNextNumber`), computed wide and held in the
// fields' ranges.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int32_t kBar1Ticks = 38400;
// The largest position the position types take, in ticks.
inline constexpr int32_t kLargestPositionTicks = 0x7F0000;
// The range of a length in ticks.
inline constexpr int32_t kLongestLengthTicks = 8284672;
// The width of a position or length text.
inline constexpr int kPositionTextChars = 14;
inline constexpr int kPositionTextLength = 16;

// What the last SplitPosition found: the ticks since the bar-number origin
// (bar 1 of the signature list read), the bar number it answered, and the
// signature in force there.
struct SplitPositionState {
  int64_t ticks = 0;
  int32_t bar = 1;
  int32_t barTicks = 3840, beatTicks = 960, divisionTicks = 240;
  uint8_t numerator = 4;
  uint8_t code = 2;
};
const SplitPositionState& LastSplitPosition();

// The 1-based bar number of a position; the grid is set there (for the
// current window's sequence; `valueAddress` inside the transport's
// positions counts from the song itself).
int32_t SplitPosition(int32_t position, host::Addr32 valueAddress);
// The ticks of a division by the song's display-division setting (the
// song layer's table of division lengths).
int32_t SetDivisionTicks();

// Writes the position of the cell (none: 0) plus `offset` into buffer (at
// least 15 bytes); answers the end (zero-ended).  A continuation cell
// gives " Extension   "; a Launch cell counts from the song start.
char* FormatPosition(char* buffer, host::Addr32 cell, int32_t offset);
// Reads a typed position from the parse cursor's text (bar, beat, division,
// tick); answers ticks from bar 1 (a relative entry: a tick count).
int64_t ParsePosition(const char* text);
// The same for a field whose data lies at the value address (the song's
// transport positions count their bars from the song).
int64_t ParsePosition(const char* text, host::Addr32 valueAddress);
// Writes a length in ticks (bar, beat, division, tick counted from 0);
// a negative length gives " without len. ".  Answers the end.
char* FormatLength(char* buffer, int32_t ticks);
// Reads a typed length at the grid of `gridPosition`: fixed form reads
// bars, beats, divisions (when shown) and ticks; free form weights up to
// four numbers from the right.  Answers ticks.
int64_t ParseLength(const char* text, int32_t gridPosition, bool freeForm);

// ---- the position and length types ----
// Storage: the cell's ticks (bits 8-30; status byte and bit 31 kept), a
// plain 32-bit value, an event's length.
int32_t GetCellTicks(SpecItem* item, DataPtr data);
void SetCellTicks(SpecItem* item, DataPtr data, int32_t ticks);
int32_t GetRawValue(SpecItem* item, DataPtr data);
void SetRawValue(SpecItem* item, DataPtr data, int32_t value);
int32_t GetLength(SpecItem* item, DataPtr data);
void SetLength(SpecItem* item, DataPtr data, int32_t ticks);

// The change routines of the current field: mode 0 absolute ticks, 1 a
// relative step, 2 mouse steps by the column under the mouse.  Answer 1
// after a change, 0 when nothing changed.
int ChangePositionValue(int mode, int32_t amount);
int ChangeLength(int mode, int32_t amount);
// The text routines of the current field.
int32_t PositionText(int mode, char* buffer, int size);
int32_t LengthText(int mode, char* buffer, int size);
// The draw routines.
void DrawPosition(SpecItem* item, int x, int y, DataPtr data);
void DrawTickPosition(SpecItem* item, int x, int y, DataPtr data);
void DrawLength(SpecItem* item, int x, int y, DataPtr data);
// A position value and a bar number drawn at x, y.
void DrawPositionValue(int32_t position, int x, int y);
void DrawBarNumber(int32_t position, int x, int y);

// The signed length type: a 32-bit tick count shown as a length with '-'
// in the first character when negative, typed the same way.
void DrawSignedLength(SpecItem* item, int x, int y, DataPtr data);
int ChangeSignedLength(int mode, int32_t amount);
int32_t SignedLengthText(int mode, char* buffer, int size);
// The division-count position type: the ticks of the data word (bits
// 8-30) as divisions (three cells) and remaining ticks (four cells).
void DrawDivisionCount(SpecItem* item, int x, int y, DataPtr data);
int ChangeDivisionCount(int mode, int32_t amount);
// Writes the signed length text (the draw routine's text) into buffer.
char* FormatSignedLength(char* buffer, int32_t ticks);
// The time of a position at the song's current tempo, in tenths of a
// millisecond; a tempo of 0 (a damaged song) counts as the smallest tempo.
int32_t TicksToTimeUnits(int32_t position);

// The offset of the current window's event positions: the start of its
// sequence, plus the song's start correction for a Launch cell.
int32_t EventPositionOffset(host::Addr32 cell);
// The event time type: the cell's position (with the offset) as a time
// code.  A continuation cell shows " Extension   "; a typed time code
// places the event at that time; a step by the time code's columns that
// would not move the event moves it one tick.
void DrawEventTime(SpecItem* item, int x, int y, DataPtr data);
int ChangeEventTime(int mode, int32_t amount);
int32_t EventTimeText(int mode, char* buffer, int size);
// The position under the mouse in the window, snapped with its sequence.
int32_t SnapMousePosition(EditorWindowPtr window, int flags);
// A bare length drawn as an event's length is (never as an end position).
void DrawLengthValue(int32_t ticks, int x, int y);

// The standard position and length types (the inner items hold range and
// bits): event position, tick count position, event time, event length,
// stored length.
CustomValueType EventPositionType();
CustomValueType TickPositionType();
CustomValueType EventTimeType();
CustomValueType EventLengthType();
CustomValueType StoredLengthType();
CustomValueType SignedLengthType();
CustomValueType DivisionCountType();

// The column of the last mouse step of a position (0 bar, 1 beat,
// 2 division, 3 tick).
int& PositionStepColumn();

}  // namespace orvandel
