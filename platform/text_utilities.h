// Small utilities of texts and numbers used across the program: a search for
// a text inside another without regard to case, a decimal reader with a
// fraction and a scale (for typed values such as "1,25"), and a fast integer
// distance.  Any thread: none of them allocates or keeps state, but texts
// that are TextIDs are resolved, which belongs to the user-interface thread.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace orvandel {

// The first position from 0 at which `needle` stands in `text`, letters
// compared by their upper-case forms; 0 for an empty needle, -1 when it
// does not occur (and for a needle longer than the text or no text).
// Either may be a TextID.
int FindTextNoCase(const Text& needle, const Text& text);

// Reads a decimal number from typed text: digits make the value; the first
// ',' or '.' starts the fraction (each later digit multiplies the divisor
// by 10), a second one ends the reading; '-' before the first digit makes
// the result negative, a '-' after a digit ends the reading; every other
// character is skipped.  Answers (scale x value + divisor / 2) / divisor,
// negated when negative, limited to the 32-bit range.  A digit that would
// take the value or the divisor beyond 64 bits is ignored, so long texts
// never overflow, and the divisor is never 0.  Null text gives 0.
int32_t ParseScaledDecimal(const char* text, int32_t scale);

// About the square root of a² + b²: one step of Newton's method from the
// estimate max + 13/32 min.  Exact for 0 and for (3, 4).
int32_t ApproxDistance(int32_t a, int32_t b);

}  // namespace orvandel
