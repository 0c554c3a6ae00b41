// Ties in the score: the arc from the chord a note is tied from to the
// note's head, its direction and its thickness.
//
// Each chord leaves the x where a tie from it begins (the right edge of its
// heads plus half a head width per dot) in the beam state; a note of the
// next chord whose head byte has bit 7 is tied from there.  The direction
// is the note's own (0x20 up, 0x40 down, both: no tie) or, when automatic,
// the stave's tie option (0x10 up, 0x20 down of bits 0x30 of its notation
// options) or else the chord's halves: the upper half of its notes ties
// upward, the lower half downward, the middle note of an odd chord against
// the stem.  User-interface thread only.
#pragma once

#include "score/draw/chord_drawing.h"
#include "score/layout/display_object.h"

namespace orvandel {

// -1 upward, 1 downward, 0 no tie, for note `index` of `count` (lowest
// first) with the head byte `head`, the stave's notation options and the
// stem's direction.
int TieDirection(uint8_t head, int index, int count, uint8_t notationOptions, bool stemUp);

// An arc from x1 to x2 at the note's y, moved away from the head by the
// format's tie offset and inset at both ends; upward for dir <= 0.  Thick
// ties get further arcs, each with the outer edge one pixel further out.
void DrawTie(int x1, int x2, int y, int dir);

// Pass 2 (and pass 4 for selected notes): the ties that end at the notes of
// a chord.
void DrawChordTies(DisplayObjectRef chord, const ChordGeometry& g);

// A chord beyond the visible end: its ties, drawn to the left edge of its
// column.
void DrawTiesInto(DisplayObjectRef chord);

// Leaves the tie start of `chord` for the next chord (every pass).
void NoteTieStart(DisplayObjectRef chord, const ChordGeometry& g);

}  // namespace orvandel
