// Value display formats: every number, name and switch state a field, a
// parameter box, a list row or a ruler shows, drawn by `DrawValue` from an
// integer value and a 16-bit display format code; the integer formatter
// every other drawer uses; the string lists with their fixed-width and
// zero-separated forms; and the fuzzy list matcher of typed list values.
//
// Fields are measured in character cells (the port's digit width, one line
// high).  Numbers are padded with the hard space 0xA0, which the text
// drawers show as an empty cell.  Every list lookup is bounded by its list
// (display_lists.h): an index outside shows the dash text.
//
// Format codes (bits 0xF000 are options: 0x1000 shows value + 1, the rest
// are cleared):
//   0-7      decimal in code + 1 cells; 0 shows the zero text (a zero text
//            beginning with a blank erases the field; another is drawn
//            right-aligned after `code` erased cells)
//   8-15     decimal in (code & 7) + 1 cells, 0 shown as "0"
//   16-25    "unknown"            26, 27  the low byte as one character
//   62-64    decimal in 6, 7, 8 cells
//   65       decimal in as many cells as the 16-bit value has digits (one
//            more for a minus); the pixel width goes to AutoWidthResult
//   210      denominator table entry, 4 cells     212 tempo (1/10000 BPM)
//   214      note name, 4 cells                   215 small icon
//   216, 219 0 "All   ", else 3 cells (channel)   220 controller name
//   221      0 "Base", else 4 cells               222 fixed point, 2.4
//   223, 224 signed offset in 3 or 4 cells ('+' before a positive value,
//            0 erased)                            225 maker name
//   226      percent: 100 erased, else 2 cells and '%'
//   227      percent: 0 erased, else 3 cells and '%'
//   228      note value: " 1/8", "-1/4" for the note-value tick lengths,
//            else decimal in 5 cells with the zero text
//   229, 230 fixed point 3.4, 4.4                 231 0 "off", else 3 cells
//   232      as 233 when the current window shows System Exclusive data in
//            hexadecimal, else 4 cells            233 " $" and two hex digits
//   234      fixed point 3.2 (truncated)          255 nothing
//   other codes 28-254 "unknown"
//   256-2047 string list k = (code - 256) % 64 of entry width
//            ((code - 256) / 64) % 16 + 1         above 2047 nothing
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/display_lists.h"
#include "forms/field_values.h"
#include "forms/form_tree.h"

namespace orvandel {

inline constexpr uint8_t kHardSpace = 0xA0;
// FormatInt's width code that chooses the width from the value.
inline constexpr int kAutoWidthCode = 65;

// ---- formatter state --------------------------------------------------------------

// The fill character of FormatInt (the hard space unless a caller sets
// another for one call and puts the hard space back).
uint8_t& FillCharacter();
// The text the blank-when-zero formats show for 0 (" " unless a caller
// swaps in another for one call).
const char*& ZeroText();
// The pixel width code 65 drew last.
int16_t& AutoWidthResult();
// When non-zero, list entries are fitted into this pixel width instead of
// entry width x digit width; callers set it around a call and clear it.
int16_t& ListFieldWidth();
// The pixel width of the last list entry DrawListString drew.
int16_t& FittedResult();

// ---- integer texts ------------------------------------------------------------------

// Writes `value` right-aligned in a field of (widthCode & 7) + 1 characters
// padded with the fill character (code 65: as many as the value needs) and
// answers the position after the last character (no zero is written).  A
// negative value takes one character for its minus (a one-character field
// holds only the minus).  A value with more digits than the field is
// written whole, so the buffer must hold 11 characters.
char* FormatInt(char* buffer, int32_t value, int widthCode);
// FormatInt with the fill character for this one call.
char* FormatIntFill(char* buffer, int32_t value, int widthCode, uint8_t fill);
// FormatInt padded with blanks.
char* FormatIntSpaces(char* buffer, int32_t value, int widthCode);
// The width given as a character: '1' one digit, '2' two and so on.
char* FormatIntByCode(char* buffer, int32_t value, char widthCharacter);
// "$" and two upper-case hexadecimal digits of the low byte; with mode 232
// a hard space first.
char* FormatHexByte(char* buffer, int32_t value, int mode);
// a / b right-aligned in four characters, ".", then a mod b as one digit; a
// negative a puts '-' in the first character.  A divisor below 1 counts as 1.
char* FormatFraction(char* buffer, int32_t a, int32_t b);
// value / 10000 right-aligned in four characters, ".", and value mod 10000
// in four zero-filled digits (a tempo in 1/10000 beats per minute).
char* FormatTempoValue(char* buffer, int32_t value);
// The magnitude's fraction (mod 10000) as four digits at position p, "." at
// p - 1, the integer part right-aligned in the p - 1 characters before it;
// a negative value writes '-' over the first character (before the text
// when that is a digit of a whole part wider than its field).  p is 2 to 8.
char* FormatFixedPoint(char* buffer, int32_t value, int p);

// Writes the name of a MIDI note (0-127) into out (at least 8 bytes), with
// the octave option of the preferences and without its leading blanks
// ("C3" for note 60, "C4" with the option); the dash text outside 0-127.
void FormatNoteName(char* out, int note);

// Whether the current editor window shows System Exclusive data in
// hexadecimal (its view option), as format 232 asks.
bool CurrentWindowShowsHex();

// ---- the display of a value ------------------------------------------------------------

// How the cells of a formatted value are drawn.
enum class CellLayout : uint8_t {
  kNothing,       // nothing is drawn
  kRightAligned,  // leading hard spaces erased, the rest right-aligned in its cells;
                  // a minus in the first cell is drawn at the field's left edge
  kRun,           // one run: hard spaces erase their cells (DrawTextRun)
  kIcon,          // the small icon of the value
};

// A value in its display format, as the cells show it: `text` holds
// `cells` characters (zero-ended), the hard space for each empty cell.
struct ValueCells {
  char text[272] = {};
  int cells = 0;
  CellLayout layout = CellLayout::kNothing;
};
ValueCells FormatValueCells(int32_t value, int code);

// Draws the value at the text origin x, y in the format of the code and
// answers the pixel width of the field drawn (0 when nothing was drawn).
int DrawValue(int32_t value, int code, int x, int y);

// ---- string lists -------------------------------------------------------------------------

// The length of a text (a TextID resolved); 0 for none.
int TextLength(const Text& text);
int TextLength(const char* text);

// The entry `index` of a list text holding `count` entries of `*width`
// characters (or zero-separated when it begins with 0); a TextID is
// resolved without being stored.  A zero-separated entry shorter than the
// width lowers *width to its length.  Null for an index outside the list.
const char* GetListString(int16_t index, int* width, const Text& list, int count);
// The same for a list of the table.
const char* GetListString(int16_t index, int* width, const StringList& list);

// An entry drawn: where it lies and how many characters it has.
struct ListEntry {
  const char* text = nullptr;
  int length = 0;
};
// Draws entry `index` of the list fitted into ListFieldWidth (or width x
// digit width) and stores the pixel width drawn in FittedResult; an index
// outside the list draws the dash text.
ListEntry DrawListString(int16_t index, int width, const StringList& list, int x, int y);
// The same with the entry's hot-key marks taken out (StripHotkey, '&').
ListEntry DrawListStringStripped(int16_t index, int width, const StringList& list, int x, int y);
// Copies entry `index` of list `code` (256-1279) into buffer (of `capacity`
// bytes), zero-ended; answers its length.  An index outside the list, or a
// code naming no list, copies the dash text.
int CopyListEntry(int16_t index, int code, char* buffer, int capacity);

// Copies text up to '|' or its end into out, dropping each single marker
// (a doubled marker gives one) and, for the marker '&', a parenthesised
// hot-key suffix "(&x)"; writes at most limit - 1 characters and a zero.
// Answers the position after the '|' (or the text's terminator).
const char* StripHotkey(char* out, const char* text, char marker, int limit);

// ---- list matching ---------------------------------------------------------------------------

// Equal characters of the typed text and an entry over at most n steps
// (case and hard spaces folded; blanks skipped alone; a typed digit that
// does not match skips one entry character).
int CountMatchingChars(const char* typed, const char* entry, int n);
// The text of entry `index` of the item's list and its length (entry width
// or the zero-separated entry's own length); null when outside.
using ListTextRoutine = const char* (*)(SpecItem* item, int32_t index, int* length);
// The index from the item's minimum to its maximum whose entry matches the
// typed text best (the first of equal counts); NO_VALUE when no entry
// shares a character or the range is empty.
int32_t BestListMatch(const char* typed, SpecItem* item, ListTextRoutine text);
int32_t BestListItemMatch(const char* typed, SpecItem* item);
// The entry of the list that the item's format code (256-1279) names.
const char* ListEntryText(SpecItem* item, int32_t index, int* length);

// Compares lower-cased characters for at most n characters: 1 when a's
// character is greater at the first difference, -1 when smaller, 0 when n
// are equal or both end together.  Sets TextEndedInCompare when a text
// ended within the compared characters.
int CompareNoCase(const char* a, const char* b, int n);
bool& TextEndedInCompare();
// True when the text compares above low and below high (or high is empty).
bool TextInRangeNoCase(const char* text, const char* low, const char* high, int n);

// ---- typed numbers ----------------------------------------------------------------------------

// The next number at the parse cursor (20 characters at most, single-number
// mode), leaving the cursor behind it.
int32_t ParseNextNumber();
// The same, minus 1 when positive and not typed as a relative entry: bar
// and beat numbers are typed from 1.
int32_t ParseNextIndex();

}  // namespace orvandel
