/*
 * Converts dialog values to and from what the user sees: a distance becomes five-place text, typed
 * text becomes a distance, and a choice is folded into spare bits of a byte. No state is kept.
 * Both distance directions pass through whole hundredths of the shown unit in 64-bit integers, so
 * 1536 shows as 1,5 inches and 1,5 reads back as 1536.
 */
#include "score/model/score_settings_values.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace orvandel {

namespace {

constexpr int64_t kInchUnits = 1024;
constexpr int64_t kCentimetreUnits = 403;

}  // namespace

std::string DistanceText(int32_t value, bool inches) {
  int64_t v = value;
  int64_t n = inches ? (100 * v + 512) / kInchUnits : (100 * v + 201) / kCentimetreUnits;
  // In inches 5 still lands here, (500 + 512) / 1024 = 0, while 6 gives 1 and shows as 0,01.
  if (n == 0) return std::string(5, kFigureSpace);
  int64_t magnitude = n < 0 ? -n : n;
  int64_t whole = n < 0 ? 0 : n / 100;
  int64_t hundredths = magnitude % 100;
  std::string text = std::to_string(whole);
  std::string decimals;
  // 50 gives ",5" and 5 gives ",05"; with 0, 2 or 3 characters the subtraction from 3 below cannot
  // wrap.
  if (hundredths != 0) {
    decimals = ',';
    decimals += std::to_string(hundredths / 10);
    if (hundredths % 10 != 0) decimals += std::to_string(hundredths % 10);
  }
  text += decimals;
  // The dropped decimals become figure spaces, then the whole text is
  // padded to five places in front.
  text.append(3 - decimals.size(), kFigureSpace);
  if (text.size() < 5) text.insert(0, 5 - text.size(), kFigureSpace);
  return text;
}

bool DistanceFromText(const std::string& text, bool inches, int32_t* value) {
  size_t i = 0;
  auto blank = [&](size_t k) { return text[k] == ' ' || text[k] == kFigureSpace; };
  while (i < text.size() && blank(i)) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t whole = 0, hundredths = 0;
  int digits = 0, decimals = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
    whole = std::min<int64_t>(whole * 10 + (text[i] - '0'), 1000000);
  if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++decimals)
      if (decimals < 2) hundredths = hundredths * 10 + (text[i] - '0');
  }
  while (i < text.size() && blank(i)) ++i;
  // Blank text or a lone comma has no digit and fails, leaving *value untouched; ",5" passes.
  if (i != text.size() || digits + decimals == 0) return false;
  if (decimals == 1) hundredths *= 10;
  int64_t n = whole * 100 + hundredths;
  int64_t unit = inches ? kInchUnits : kCentimetreUnits;
  int64_t v = (n * unit + 50) / 100;
  if (v > 32767) v = 32767;  // distances are 16-bit fields
  *value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

uint8_t SetAlignChoice(uint8_t byte, int value) {
  // The mask clears bits 0, 1 and 6; choice 5 then sets 0x01 and 0x40.
  uint8_t kept = byte & static_cast<uint8_t>(~0x43);
  return static_cast<uint8_t>(kept | (value & 0x03) | ((value & 0x04) << 4));
}

int GetAlignChoice(uint8_t byte) { return (byte & 0x03) | ((byte >> 4) & 0x04); }

}  // namespace orvandel
