// The symbols attached to the notes of a chord (articulations, ornaments,
// fermatas): the 36-row table that gives each symbol number its glyph,
// stacking priority, height and placement, and their stacking, drawing,
// hit regions and rubber-band test.
//
// A chord's symbol entries name a note event and the offset of its
// attribute cell (0x85, bit 0x40 of that byte marking the symbol selected);
// the cell holds the symbol number, a row of the table.  Symbols stack
// outward from the chord's extent on their side: close to the notes (moved
// off the staff lines first) or outside the staff.  Symbol numbers and
// cell offsets come from the song: a number outside the table or a cell
// outside the staff's events draws nothing.  User-interface thread only.
#pragma once

#include <cstdint>

#include "score/draw/chord_drawing.h"
#include "score/layout/display_object.h"

namespace orvandel {

inline constexpr int kAttachedSymbolRows = 36;

struct AttachedSymbolRow {
  uint16_t glyph;
  uint8_t flags;     // 2: the next glyph code when placed below
  uint8_t priority;  // the stacking order interpretation uses
  uint8_t height;    // half staff spaces
  uint8_t placement[3];  // by the stave's stem mode
};

// Row n of the table, or null outside it.
const AttachedSymbolRow* AttachedSymbolRowAt(int n);
// The glyph of row n (0 outside the table).
uint16_t AttachedSymbolGlyph(int n);

// Stacks, draws and registers the symbols of a chord whose highest point
// is *top and lowest *bottom (stem, flags and beams included), moving both
// out over the symbols stacked on their side; answers the extent reached on
// the tuplet side (the bottom for a bracket below, else the top).  The move
// pass stops at once: symbols are no part of the move feedback.
int DrawAttachedSymbols(DisplayObjectRef chord, const ChordGeometry& g, int* top, int* bottom);

}  // namespace orvandel
