// The values of the score settings dialogs that are not plain numbers:
// distances in 1/1024 inch shown in inches or centimetres, and the
// alignment choice packed into a byte.
#pragma once

#include <cstdint>
#include <string>

// kFigureSpace, the blank one digit wide that numbers are padded with.
#include "platform/cell_text.h"

namespace orvandel {

// A distance as five places: n = (100 v + 512) / 1024 hundredths of an
// inch, or (100 v + 201) / 403 hundredths of a centimetre; the whole part,
// a comma and the hundredths, a last 0 decimal dropped and the comma with
// two; dropped and empty places are figure spaces; n = 0 is five of them.
std::string DistanceText(int32_t value, bool inches);
// Typed text (a decimal number, ',' or '.' before the decimals) in the unit
// back to 1/1024 inch; false for text that is no number.
bool DistanceFromText(const std::string& text, bool inches, int32_t* value);

// The 0-7 alignment choice kept in bits 0-1 and 6 of a byte: value bits
// 0-1 in bits 0-1, value bit 2 in bit 6; the byte's other bits stay.
uint8_t SetAlignChoice(uint8_t byte, int value);
int GetAlignChoice(uint8_t byte);

}  // namespace orvandel
