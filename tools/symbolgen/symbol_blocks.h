// The symbol-set blocks the score draws from: one per design staff space,
// little-endian, laid out as the score's glyph index expects:
//
//   u16 design staff space, u16 group count G, u16 0,
//   u32 index pointer (0: not indexed yet),
//   (G + 1) x u32 group table (0 until indexed),
//   n x u32 glyph pointer array (0), then one more zero u32,
//   the glyph stream: glyph records in code order; the marker -2 starts
//   the next group, -3 makes the next record fill one more slot, -1 ends.
//
// A glyph record: i16 rows, i32 16-bit words per row, i16 ink width,
// i16 x offset, i16 y offset, then the rows top to bottom, the leftmost
// pixel in the highest bit; a 0 bit is ink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/symbolgen/glyph_canvas.h"

namespace symbolgen {

// The glyph record of a raster.
std::vector<uint8_t> EncodeGlyphRecord(const GlyphCanvas::Raster& raster);

// The whole block of one set (0-6).
std::vector<uint8_t> BuildSymbolSetBlock(int set);

// The C++ source that holds the seven blocks (see score/model/symbol_set_data.h).
std::string SymbolSetSource();

}  // namespace symbolgen
