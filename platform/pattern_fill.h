// Filling a box of the drawing port with an 8 x 8 one-bit pattern: a set
// bit in the port's text colour, a clear one in its background colour.
// The brush is kept for the next fill of the same pattern.  User-interface
// thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Fills the box with the pattern (8 bytes, one a row).  The brush is
// rebuilt only for another pattern address; null releases it.
void FillPattern8(int x, int y, int w, int h, const uint8_t* pattern);

}  // namespace orvandel
