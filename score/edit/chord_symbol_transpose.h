// Transposing the chord symbols of the score (text events 0x70 with data
// byte 1 = 59) when the sequence that holds them is transposed.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Moves the root and bass pitch classes of a chord symbol by semitones
// (mod 12, any shift, negative too); the flag bits of both bytes stay.  The
// event is bounded by its list: anything but a chord symbol with its second
// cell is left alone.
void TransposeChordSymbol(Ptr32 event, int32_t semitones);

}  // namespace orvandel
