// ENTRY POINT: see value_entry.h.
#include "forms/value_entry.h"

namespace orvandel {
namespace {

struct ParseState {
  const char* cursor = nullptr;
  bool relative = false;
};

ParseState& P() {
  static ParseState state;
  return state;
}

}  // namespace

const char*& ParseCursor() { return P().cursor; }
bool& RelativeParse() { return P().relative; }

int32_t ValueFromText(const char* text, int maxChars, bool singleNumber) {
  if (!text) {
    P().cursor = text;
    return 0;
  }
  int i = 0;
  bool negative = false;
  bool begun = false;
  int64_t value = 0;
  while (i < maxChars && text[i]) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      begun = true;
      if (value < INT32_MAX) value = value * 10 + (c - '0');
    } else if (begun && singleNumber) {
      break;
    } else if (!begun && (c == '+' || c == '-')) {
      RelativeParse() = true;
      negative = c == '-';
    } else if (begun) {
      break;
    }
    ++i;
  }
  P().cursor = text + i;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace orvandel
