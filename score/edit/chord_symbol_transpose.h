// Transposing the chord symbols of the score (text events 0x70 with data
// byte 1 = 59).
//
// ENTRY POINT.  The score's work replaces this file; until then a chord
// symbol keeps its text when its sequence is transposed.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Transposes the chord symbol event by semitones.  Does nothing yet
// (entry point).
void TransposeChordSymbol(Ptr32 event, int32_t semitones);

}  // namespace orvandel
