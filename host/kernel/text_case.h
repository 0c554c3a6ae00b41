// Letter case of the program's 8-bit Windows-1252 strings.  Names of classes,
// settings and list entries compare without regard to case the way the
// platform does: ASCII letters and the accented letters of 1252 fold
// together; script words and socket names only need the ASCII letters.
#pragma once

#include <string>
#include <string_view>

namespace host {

// One 1252 byte in upper or lower case (bytes without a case unchanged).
unsigned char ToUpper1252(unsigned char c);
unsigned char ToLower1252(unsigned char c);
// Compares by the upper-case forms: < 0, 0 or > 0.
int CompareNoCase1252(std::string_view a, std::string_view b);
bool EqualNoCase1252(std::string_view a, std::string_view b);

// ASCII letters only.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
std::string LowerAscii(std::string s);
bool EqualNoCaseAscii(std::string_view a, std::string_view b);

}  // namespace host
