// The drawing of a chord object in every pass: note heads and their hit
// regions, accidentals, dots, ledger lines, the stem and flags of an
// unbeamed chord, the hover frame, the XOR image of moved notes and the
// chord's extent for an open tuplet.
//
// Geometry: s the pixel staff space, w the head width of the chord's value
// (black below ValueCode 72, half below 80, else whole), W its wide form.
// Chord x = x of the position + the chord's shift; an up stem stands at
// chord x + w - 1, a down stem at chord x; a displaced head sits at chord
// x + w (stem up) or chord x - w (stem down); a note's y is top - staff
// position x s / 2.  User-interface thread only.
#pragma once

#include <climits>

#include "score/layout/display_object.h"

namespace orvandel {

// The measures of one chord at the current staff's scale, shared by the
// drawing of its heads, stem, beams, ties and attached symbols.
struct ChordGeometry {
  int s = 1, top = 0, w = 0, wide = 0;
  int x = 0;  // chord x
  bool up = false;
  int highest = INT_MIN, lowest = INT_MAX;                // staff positions
  int highestShifted = INT_MIN, lowestShifted = INT_MAX;  // of displaced heads
  int NoteY(int position) const { return top - position * s / 2; }
  int HeadX(ChordNoteRef note) const {
    if (!(note.HeadDisplacement() & kHeadsDisplaced)) return x;
    return up ? x + w : x - w;
  }
  int StemX() const { return up ? x + w - 1 : x; }
};
ChordGeometry MeasureChord(DisplayObjectRef chord);
// The head width of a ValueCode (black below 72, half below 80, else whole).
int HeadWidthOfValue(int value);

void DrawChord(DisplayObjectRef chord);

// A stem of `length` pixels down from y, thickening toward the head: to
// the left for an up stem.
void DrawStem(int x, int y, int length, bool up);

// The stem length in pixels of a chord from its length code, its highest
// and lowest staff positions and its size delta; 0 for code 0 (no stem).
int ChordStemPixels(int code, int highest, int lowest, int sizeDelta);
// The same rule in half staff spaces without a size delta: code 1 (and 0)
// the span of the chord plus the default length, a length below the
// default mirrored above it.
int ChordStemHalves(int code, int highest, int lowest);

}  // namespace orvandel
