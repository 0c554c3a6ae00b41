/*
 * Evaluates typed text in one pass from left to right. The pass keeps a finished left part (term),
 * the number being built and a mode that decides how the two are combined after the loop. The
 * order of the tests gives a character its meaning: a digit comes before a note letter, a flat
 * before a new note, an octave sign before a minus. Digit limit and weight come from shared state
 * that callers set beforehand, and the cursor left there tells them where to continue.
 */
#include "forms/value_parser.h"

#include <algorithm>
#include <cstdint>

#include "platform/preferences.h"

namespace orvandel {
namespace {

struct ValueParserState {
  const char* cursor = nullptr;
  int digitLimit = 0;
  int32_t digitWeight = 0;
  // The parser reads neither this nor the relative mark; both are only stored here for its
  // callers.
  bool parseOnly = false;
  bool relative = false;
};

ValueParserState& ParserState() {
  static ValueParserState state;
  return state;
}

// Numbers are held well inside 64 bits while they are built, so that no
// digit run, sum or product can overflow; the result is then held in the
// 32-bit range.
constexpr int64_t kParserLimit = int64_t{1} << 40;
int64_t ParserClamp(int64_t v) { return std::clamp(v, -kParserLimit, kParserLimit); }

enum ParserMode { kParseNothing = 0, kParseNumber = 1, kParseMultiply = 3, kParseDivide = 4, kParseNote = 5 };

// The note of a note letter (upper case), or -1.
int ParserNoteOf(unsigned char c) {
  switch (c) {
    case 'C': return 36;
    case 'D': return 38;
    case 'E': return 40;
    case 'F': return 41;
    case 'G': return 43;
    case 'A': return 45;
    case 'B':
    case 'H': return 47;
    default: return -1;
  }
}

// The digit value of an upper-cased character in the base, or -1.
int ParserDigitOf(unsigned char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

unsigned char ParserUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

}  // namespace

const char*& ParseCursor() { return ParserState().cursor; }
int& DigitLimit() { return ParserState().digitLimit; }
int32_t& DigitWeight() { return ParserState().digitWeight; }
bool& ParseOnly() { return ParserState().parseOnly; }
bool& RelativeParse() { return ParserState().relative; }

void ResetValueParserForTesting() { ParserState() = ValueParserState{}; }

int32_t ValueFromText(const char* text, int maxChars, bool singleNumber) {
  // Set before the null test, so after null text the cursor is null too and not left in an earlier
  // text.
  ParserState().cursor = text;
  if (!text) return 0;
  int64_t term = 0;
  int64_t number = 0;
  bool negative = false;
  int base = 10;
  int mode = kParseNothing;
  int digits = 0;
  bool afterNoteLetter = false;
  const int limit = DigitLimit();
  int i = 0;
  while (i < maxChars && text[i]) {
    const unsigned char c = ParserUpper(static_cast<unsigned char>(text[i]));
    ++i;
    const bool wasNoteLetter = afterNoteLetter;
    afterNoteLetter = false;
    const int digit = ParserDigitOf(c, base);
    if (digit >= 0) {
      // Integer division per digit read: a weight of 1000 is 10 after "25". The weight is not
      // reset here.
      if (base != 0) DigitWeight() /= base;
      if (mode == kParseNote) {
        // Note letters carry the value of octave 1, hence digit - 1: "C3" is 36 + 2 * 12 = 60.
        number += int64_t{digit - 1} * 12;
        break;
      }
      // The sign is applied digit by digit, so "-12" goes through -1 to -12 and the number can
      // simply be added to the term later.
      number = ParserClamp(number * base + (negative ? -digit : digit));
      if (mode == kParseNothing) mode = kParseNumber;
      ++digits;
      if (limit > 0 && digits >= limit) break;
      continue;
    }
    if (singleNumber && mode != kParseNothing) {
      // Stepping back leaves the cursor on this character, where a multi-part parser expects its
      // separator.
      --i;  // the character is not consumed
      break;
    }
    // Must come before the note letters, or the second letter of "Bb" would start a new note; as
    // it stands, "Bb" gives 47 - 1 = 46.
    if (c == 'B' && wasNoteLetter) {
      number -= 1;
      continue;
    }
    if (int note = ParserNoteOf(c); note >= 0) {
      number = note;
      negative = false;
      mode = kParseNote;
      afterNoteLetter = true;
      continue;
    }
    if (c == '#' && mode == kParseNote) {
      number += 1;
      continue;
    }
    if (c == '$') {
      // The base stays 16 for the rest of the text, across operators too: "$10+10" is 32.
      base = 16;
      continue;
    }
    if (c == '\'' || c == '"') {
      if (i < maxChars && text[i]) {
        number = static_cast<unsigned char>(text[i]);
        ++i;
      } else {
        number = 0;
      }
      if (mode == kParseNothing) mode = kParseNumber;
      break;
    }
    if (c == '-' && mode == kParseNote) {
      if (i < maxChars && text[i]) {
        // The character after the sign is consumed whatever it is: "C-2" is 36 - 36 = 0, "C-1" is
        // 36 - 24 = 12.
        number += text[i] == '2' ? -36 : -24;
        ++i;
      } else {
        number -= 24;
      }
      break;
    }
    if (c == '-' || (c == '+' && !singleNumber)) {
      // The mode is kept, so a sign right after '*' or '/' belongs to the right operand: in "6/-2"
      // the term stays 6 + 0 and the result is -3.
      term = ParserClamp(term + number);
      number = 0;
      negative = c == '-';
      digits = 0;
      continue;
    }
    if ((c == '*' || c == '/') && !singleNumber) {
      term = number;
      number = 0;
      negative = false;
      digits = 0;
      mode = c == '*' ? kParseMultiply : kParseDivide;
      continue;
    }
    // An unknown character counts as a begun number, so a single-number parse stops at the next
    // character that is not a digit. Spaces and 0xA0 do not count.
    if (c != ' ' && c != 0xA0 && mode == kParseNothing) mode = kParseNumber;
  }
  ParserState().cursor = text + i;

  int64_t result;
  if (mode == kParseMultiply) {
    // Operands held to 31 bits first: the product fits 64 bits.
    constexpr int64_t kOperand = int64_t{1} << 31;
    result = std::clamp(term, -kOperand, kOperand) * std::clamp(number, -kOperand, kOperand);
  }
  else if (mode == kParseDivide) result = number == 0 ? term : term / number;
  else if (mode == kParseNote) result = term + number - (Preferences().NotesOctaveHigher() ? 12 : 0);
  else result = term + number;
  return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

}  // namespace orvandel
