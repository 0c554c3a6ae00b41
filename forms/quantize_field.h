// The quantize value field of the parameter boxes: the name a quantize
// value shows, the parse of typed text, the list the popup offers and the
// stepping through it.
//
// The field holds the i16 quantize value.  Values 0 and below name a record
// of the quantize table; a positive value names the sequence value x 4 (a
// groove), shown without its mark character, or "empty" when there is
// none.  Names are cells of 12 characters.  The popup offers the 35
// records and then the sequences in name order, case-insensitive; values
// above the number of sequence slots are not offered.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvandel {

inline constexpr int kQuantizeNameWidth = 12;

// The 12-character name of a value.
std::string QuantizeNameOf(int value);

// Case-insensitive name order: < 0, 0 or > 0.
int CompareSeqNames(const char* a, const char* b);

// Whether a text is a number of one to six digits.
bool IsShortNumber(const char* text);

// The value typed text stands for: a short number n becomes "1/n-" first;
// the value whose name shares the most characters with the text wins (the
// lowest value on a tie, sequences after the records).  Without text (null) the current value
// is kept.  `name`, when given, receives the name of the value answered.
int ParseQuantizeField(const char* text, int current, std::string* name = nullptr);

// The values the popup offers, in its order.
std::vector<int> QuantizeFieldValues();

// The popup or a step.  With `openPopup` the forms' popup value list
// (forms/popup_list_window.h) opens on the walk's current field, the field
// at (x, y), its entries the values above in their order drawn by the
// field itself; the list is modeless, so the current value is answered and
// the value chosen later is set into the field by SetFieldValue.  Nothing
// opens while another list is open.  Otherwise the value steps to the next
// (direction > 0) or previous entry of the list, staying at the ends.
int QuantizeFieldPopup(int current, int x, int y, bool openPopup, int direction);

// Draws the name of a value at (x, y) in the current drawing port.
void DrawQuantizeField(int value, int x, int y);

}  // namespace orvandel
