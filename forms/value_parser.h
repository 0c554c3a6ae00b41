// The text-to-value parser of typed field values: a small expression
// parser for decimal and hexadecimal numbers, note names, quoted
// characters and the operators + - * /, and the parser state its callers
// read and set.
//
// `ValueFromText` reads the characters one by one (upper-cased, except the
// character after a quote) until the terminating zero, the maximum count or
// a stop:
//   - digits build the current number ('$' switches to base 16, where A-F
//     are digits too); with a digit limit set the number ends after that
//     many digits;
//   - the letters C D E F G A B H start a note name (C 36 ... B and H 47,
//     so C3 is 60); '#' after the letter raises it, 'B' right after it
//     lowers it; a digit after a note name is its octave and ends the
//     parse; '-' after a note name is the octave's sign (-2 gives C-2 = 0,
//     anything else one octave more);
//   - a quote or double quote: the value is the code of the next character
//     as typed, and the parse ends after it;
//   - '+' and '-' add the number to the term and start a new one, '*' and
//     '/' take the number as the left operand (a division by zero keeps the
//     left operand);
//   - with the single-number flag only '-' is an operator, and any other
//     character after the number has begun ends the parse (the parse cursor
//     stays on it).
// Typed text is the user's: every sum and product is computed wide and the
// result held in the signed 32-bit range.
//
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Parses at most `maxChars` characters of `text` (null: 0); sets the parse
// cursor.
int32_t ValueFromText(const char* text, int maxChars, bool singleNumber);

// The character after the last one the parser consumed; the multi-part
// parsers continue from it.
const char*& ParseCursor();
// When non-zero, a number ends after this many digits.
int& DigitLimit();
// Set by a caller before parsing; each digit read divides it by the base
// (the decimal parsers count the places of a fraction with it).
int32_t& DigitWeight();
// When set, the entry completion returns the parsed value instead of
// setting the field, and clears the flag.
bool& ParseOnly();
// Set while a custom type's text routine parses the text after a leading
// sign (a relative change).
bool& RelativeParse();

// Tests: the parser state back to its start.
void ResetValueParserForTesting();

}  // namespace orvandel
