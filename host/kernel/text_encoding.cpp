/*
 * Turns 1252 bytes into code points and code points into UTF-8, and back, through one 32-entry
 * table and two UTF-8 helpers. Text conversion and path conversion share these steps but differ on
 * what does not fit: text loses it to '?', while a path keeps it as an escape. HostPathToProgram
 * writes the escapes that ProgramPathToHost reads, so the two must change together.
 */
#include "host/kernel/text_encoding.h"

#include <array>

namespace host {
namespace {

// 0x80-0x9F; the unassigned positions hold their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Does not check cp: callers pass a 1252 code point or an escape value already tested for range
// and surrogates.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at `pos`, advancing it.  Malformed input
// (stray continuation bytes, truncated or overlong sequences, surrogates,
// values above U+10FFFF) answers -1 and skips one byte.
int64_t DecodeUtf8(std::string_view text, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    // minimum is the smallest code point that needs this length; C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return -1;
  }
  if (pos + static_cast<size_t>(extra) >= text.size()) {  // truncated
    ++pos;
    return -1;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = byte(pos + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so a good character right after a broken sequence is still
      // decoded.
      ++pos;
      return -1;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return -1;
  }
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

int CodePointToCp1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  // U+0080 is not found here, as byte 0x80 holds the euro sign (U+20AC), but U+0081 is.
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text, bool* lossless) {
  std::string out;
  out.reserve(text.size());
  bool exact = true;
  size_t pos = 0;
  while (pos < text.size()) {
    int64_t cp = DecodeUtf8(text, pos);
    int byte = cp < 0 ? -1 : CodePointToCp1252(static_cast<char32_t>(cp));
    if (byte < 0) {
      exact = false;
      // DecodeUtf8 skips one byte per failure, so a malformed pair such as C0 80 becomes two
      // question marks.
      out.push_back('?');
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  if (lossless) *lossless = exact;
  return out;
}

namespace {

constexpr unsigned char kPathEscape = 0x81;
constexpr char32_t kRawByteBase = 0xDC00;  // a byte that is no UTF-8: U+DC80 to U+DCFF

void AppendPathEscape(std::string& out, char32_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back(static_cast<char>(kPathEscape));
  char digits[8];
  int n = 0;
  // The digits come out lowest first and are reversed below; at least one is written, even for 0.
  // U+0416 becomes 0x81, "416" and ';'.
  do {
    digits[n++] = kHex[value & 0xF];
    value >>= 4;
  } while (value);
  while (n) out.push_back(digits[--n]);
  out.push_back(';');
}

int EncodingHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HostPathToProgram(std::string_view hostPath) {
  std::string out;
  out.reserve(hostPath.size());
  size_t pos = 0;
  while (pos < hostPath.size()) {
    size_t at = pos;
    int64_t cp = DecodeUtf8(hostPath, pos);
    if (cp < 0) {
      // Bytes below 0x80 always decode, so the value lies between U+DC80 and U+DCFF; DecodeUtf8
      // refuses surrogates, so no real character yields the same escape.
      AppendPathEscape(out, kRawByteBase + static_cast<unsigned char>(hostPath[at]));
      continue;
    }
    int byte = CodePointToCp1252(static_cast<char32_t>(cp));
    // U+0081 itself is written as an escape with the digits "81", so a 0x81 in the result always
    // starts an escape.
    if (byte < 0 || byte == kPathEscape) {
      AppendPathEscape(out, static_cast<char32_t>(cp));
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

std::string ProgramPathToHost(std::string_view programPath) {
  std::string out;
  out.reserve(programPath.size());
  for (size_t pos = 0; pos < programPath.size(); ++pos) {
    unsigned char c = static_cast<unsigned char>(programPath[pos]);
    if (c == kPathEscape) {
      // Up to six hex digits and ';': a code point, or a raw byte.
      char32_t value = 0;
      size_t end = pos + 1;
      while (end < programPath.size() && end - pos <= 6 && EncodingHexValue(programPath[end]) >= 0)
        value = value * 16 + static_cast<char32_t>(EncodingHexValue(programPath[end++]));
      bool escape = end > pos + 1 && end < programPath.size() && programPath[end] == ';' && value <= 0x10FFFF;
      // This test comes before the surrogate test below, which would otherwise refuse these
      // values; DCFF gives back the byte 0xFF.
      if (escape && value >= kRawByteBase + 0x80 && value <= kRawByteBase + 0xFF) {
        out.push_back(static_cast<char>(value - kRawByteBase));
        // Leaves pos on the ';', and the loop's increment steps past it.
        pos = end;
        continue;
      }
      if (escape && value != 0 && !(value >= 0xD800 && value <= 0xDFFF)) {
        AppendUtf8(out, value);
        pos = end;
        continue;
      }
    }
    // A 0x81 without a valid escape behind it also lands here and becomes U+0081; the digits after
    // it are then copied as plain characters.
    AppendUtf8(out, Cp1252ToCodePoint(c));
  }
  return out;
}

}  // namespace host
