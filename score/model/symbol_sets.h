// The score's seven symbol sets in the 32-bit space and their glyph index.
//
// At start-up the built-in blocks are copied into the space (so the group
// table and the glyph pointer array hold 32-bit addresses, as the blocks
// define) and indexed; a set used before that is copied and indexed on
// first use.  A glyph code is group << 8 | index; codes not found give the
// missing-glyph record (4 rows of one word, width 4).  User-interface
// thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int kSymbolSetCount = 7;

// The set's block in the space (copied there on first use; 0 for a set out
// of range or when the space is full).
host::Addr32 SymbolSetAddress(int set);
// Whether the set's index is built (its index pointer is set).
bool IsSymbolSetIndexed(int set);
// Fills the group table and the pointer array of a set block from its
// stream and marks it built.  A stream that begins more groups than the set
// has shows "[1][Symbol error|%, %, %][OK]" (design size, groups begun,
// group count); what was indexed stays usable.  Records beyond the pointer
// array's capacity are left out.
void BuildGlyphIndex(host::Addr32 set);
// Indexes the seven sets in set order.
void IndexAllSymbolSets();
// The record of a code in an indexed set block, else the missing glyph.
host::Addr32 LookupGlyph(host::Addr32 set, uint16_t code);
// The missing-glyph record.
host::Addr32 MissingGlyph();

// Tests: frees the copies (the next use copies and indexes again).
void FreeSymbolSetsForTesting();

}  // namespace orvandel
