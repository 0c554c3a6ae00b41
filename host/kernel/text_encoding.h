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

// File names.  The program's spelling of a host path (UTF-8, or any bytes)
// names that path again, whatever it holds: a character Windows-1252 has is
// its byte; a character it lacks, a byte that is no UTF-8, and U+0081 itself
// are written as the byte 0x81, the code point in upper-case hex digits and
// ';' (a byte b that is no UTF-8 as U+DC00 + b).  So a name with letters
// 1252 lacks travels through the program's 8-bit strings and opens the file
// it came from.  ProgramPathToHost reads those escapes back and converts
// every other byte as Cp1252ToUtf8 does.
std::string HostPathToProgram(std::string_view hostPath);
std::string ProgramPathToHost(std::string_view programPath);

}  // namespace host
