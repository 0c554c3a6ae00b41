/*
 * Converts text one character at a time: DecodeUtf8 reads a sequence and reports its length,
 * Cp1252Byte maps the code point, and Utf8ToCp1252 appends the byte and moves on by that length.
 * The first sequence that fails either step ends the conversion, and its position and kind are
 * recorded for DescribeConversionError to put into words.
 */
#include "tools/rescomp/cp1252.h"

#include <cstdio>

namespace rescomp {
namespace {

// Code points of bytes 0x80-0x9F; 0 where the byte has no character.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

// Decodes one UTF-8 sequence at `pos`; answers its length, 0 when malformed.
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07;
  } else {
    // Bytes 0x80-0xBF only continue a sequence, and 0xF8-0xFF never occur in UTF-8.
    return 0;
  }
  // Must precede the loop, which reads the continuation bytes without a check of its own.
  if (pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    // For E2 82 AC the value goes from 2 to 0x82 to 0x20AC, the euro sign.
    codePoint = codePoint << 6 | (byte(pos + i) & 0x3F);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence
  // must reach.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

int Cp1252Byte(char32_t codePoint) {
  // These ranges have the same value in both sets. U+0080 to U+009F fall through to the table,
  // match no entry there and give -1.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

// The input must not be a view into `out`, which is cleared before reading starts.
bool Utf8ToCp1252(std::string_view utf8, std::string& out, ConversionError* error) {
  out.clear();
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t codePoint = 0;
    size_t length = DecodeUtf8(utf8, pos, codePoint);
    // Both failures become -1 here; the length tells them apart when the error is filled in.
    int converted = length ? Cp1252Byte(codePoint) : -1;
    if (converted < 0) {
      if (error) *error = ConversionError{pos, length ? codePoint : 0, length == 0};
      return false;
    }
    out += static_cast<char>(converted);
    pos += length;
  }
  return true;
}

std::string DescribeConversionError(const ConversionError& error) {
  if (error.malformed) return "malformed UTF-8";
  char text[64];
  std::snprintf(text, sizeof text, "U+%04X has no Windows-1252 form", static_cast<unsigned>(error.codePoint));
  return text;
}

}  // namespace rescomp
