// The built-in symbol-set blocks, as tools/symbolgen draws them at build
// time (see tools/symbolgen/symbol_blocks.h for the layout): set 0-6, one
// per design staff space of 2, 3, 4, 5, 6, 12 and 20 pixels.  The glyphs
// are the program's own drawings.  Constant data, any thread.
#pragma once

#include <cstdint>
#include <span>

namespace orvandel {

// The stored block of a set (empty for a set number out of range).
std::span<const uint8_t> SymbolSetData(int set);

}  // namespace orvandel
