// Value display formats: the texts of every value a field shows.
//
// ENTRY POINT.  The display-format work replaces this with `DrawValue` and
// every format code.  What is here is the note name the piano strip labels
// its octaves with (format 214): the key name and the octave, middle C (60)
// being "C3".
#pragma once

namespace orvandel {

// Writes the name of a MIDI note (0-127) into out (at least 8 bytes).
void FormatNoteName(char* out, int note);

}  // namespace orvandel
