// The environment icon an instrument takes for a General MIDI program.
//
// ENTRY POINT.  The default-objects work owns this table and replaces this
// file; what is here is the table by groups of eight programs that the
// program transfer needs.
#pragma once

#include <cstdint>

namespace orvandel {

// The icon for a GM program 0..127 (its low 7 bits are taken).
int16_t IconForGmProgram(int32_t program);

}  // namespace orvandel
