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

// The popup or a step: with `openPopup` the list is offered at (x, y) and
// the chosen value answered (the current one when nothing is chosen);
// otherwise the value steps to the next (direction > 0) or previous entry
// of the list, staying at the ends.
int QuantizeFieldPopup(int current, int x, int y, bool openPopup, int direction);

// Draws the name of a value at (x, y) in the current drawing port.
void DrawQuantizeField(int value, int x, int y);

// ENTRY POINT.  A list of names offered at a point, answering the index
// chosen at once, -1 for none.  The forms' popup value list
// (forms/popup_list_window.h) opens on a field and hands its choice over
// after it closed, so these callers (the quantize field and the arrange
// box's popups) come to it when their fields open that list.  Now: -1,
// unless a test set the answer.
int ChooseFromPopupList(const std::vector<std::string>& names, int x, int y);
void SetPopupChoiceForTesting(int index);

}  // namespace orvandel
