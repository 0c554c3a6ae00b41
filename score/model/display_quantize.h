// Display quantization: the grids interpretation snaps slots to, from the
// low byte of a sequence's score-parameter word, and the chord defaults of
// interpretation that go with them.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// Grids in Position units (ticks x 256).
struct DisplayGrids {
  int32_t main = 0x3C000 / 4;
  int32_t triplet = 0;
  // The chord defaults interpretation starts every slot from.
  int maxDots = 1;
  bool interpretation = true;
  bool noOverlap = true;
  bool syncopation = false;
};
const DisplayGrids& CurrentDisplayGrids();

// The grids of a value: v 1-16 (above 16 as 16), 0 from the song's
// quantize index.
DisplayGrids DisplayGridsOf(int value, int songQuantizeIndex);
// Makes a value's grids and the chord defaults current.
void SetDisplayQuantize(int value);
// The 7-character name of a value ("default" in the interface's language,
// "4", "4,3" ... "???").
const char* DisplayQuantizeName(int value);
// The form value drawer of a display quantize field: the name of the
// field's value in 7 character cells at (x, y).
void DrawDisplayQuantizeValue(SpecItem* item, int x, int y, DataPtr data);
// The value a song's quantize index gives a sequence without one.
int DerivedDisplayQuantize(int songQuantizeIndex);
// A sequence's value; a value 0 is replaced by the derived one, which is
// stored into the sequence header.
int DisplayQuantizeOf(int32_t sequence);

// The current song's quantize index: its display-division byte, the grid
// its bar-and-beat display uses.  Without a current song, 7 (a sixteenth).
// The byte is stored as found; the grid rules clamp it.
int SongQuantizeIndex();

}  // namespace orvandel
