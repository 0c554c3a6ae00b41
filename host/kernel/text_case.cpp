/*
 * Folds letter case one byte at a time with arithmetic on the byte values; the string comparisons
 * run both sides through the same folding and allocate nothing.
 */
#include "host/kernel/text_case.h"

#include <algorithm>

namespace host {

unsigned char ToUpper1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  // The accented capitals lie 32 below their small letters, so 0xE9 gives 0xC9; 0xF7 is the
  // division sign and has no case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 16);  // s, oe, z with caron
  // 32 less would be 0xDF, the sharp s, so this letter needs its own case.
  if (c == 0xFF) return 0x9F;  // y with diaeresis
  return c;
}

unsigned char ToLower1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

int CompareNoCase1252(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Folding upwards decides where '_' (0x5F) sorts: after 'A' to 'Z', so "a_" compares greater
    // than "AB".
    unsigned char x = ToUpper1252(static_cast<unsigned char>(a[i]));
    unsigned char y = ToUpper1252(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase1252(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase1252(a, b) == 0;
}

std::string LowerAscii(std::string s) {
  for (char& c : s) c = LowerAscii(c);
  return s;
}

bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace host
