// Conversion between the program's 8-bit Windows-1252 strings and UTF-8, the
// encoding of file names, the display and the desktop clipboard.
//
// Every byte has a code point: 0x80-0x9F follow the 1252 table, and its five
// unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same number, so any 1252 string survives the round trip.  UTF-8 text
// with characters 1252 cannot hold (or malformed UTF-8) converts them to '?',
// as the platform's default character does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The Unicode code point of one 1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);
// The 1252 byte of a code point, or -1 when 1252 has none.
int CodePointToCp1252(char32_t codePoint);

std::string Cp1252ToUtf8(std::string_view text);
// `lossless`, when given, answers whether every character converted exactly.
std::string Utf8ToCp1252(std::string_view text, bool* lossless = nullptr);

}  // namespace host
