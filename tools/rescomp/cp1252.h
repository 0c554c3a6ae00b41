// UTF-8 to Windows-1252, the program's 8-bit character set.  Used by the
// resource compiler for text resources and the string table, and tested
// directly by the host tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rescomp {

// The Windows-1252 byte of a Unicode code point, or -1 when the code page has
// none (the five unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D and the C1
// controls U+0080-U+009F have no character).
int Cp1252Byte(char32_t codePoint);

struct ConversionError {
  size_t offset = 0;        // byte offset of the offending sequence in the input
  char32_t codePoint = 0;   // the character without a Windows-1252 form
  bool malformed = false;   // the input is not valid UTF-8 there
};

// Converts UTF-8 text to Windows-1252.  False, with `error` filled in when
// given, on malformed UTF-8 (bad or truncated sequences, overlong forms,
// surrogates, values above U+10FFFF) or on a character the code page cannot
// hold; `out` is then incomplete.
bool Utf8ToCp1252(std::string_view utf8, std::string& out, ConversionError* error = nullptr);

// A one-line description of a conversion error ("U+0141 has no
// Windows-1252 form", "malformed UTF-8").
std::string DescribeConversionError(const ConversionError& error);

}  // namespace rescomp
