// Standard MIDI File import.
//
// ENTRY POINT.  The MIDI file import work replaces this file; until then no
// file is converted.
#pragma once

#include "platform/handle_memory.h"

namespace orvandel {

// Converts a block holding a Standard MIDI File ("MThd" ...) into a new
// song image; 0 on failure.  Answers 0 yet (entry point).
Handle ConvertMidiFileToSongImage(Handle file);

}  // namespace orvandel
