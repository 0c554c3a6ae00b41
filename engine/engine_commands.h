// Engine commands posted by the user interface.
//
// ENTRY POINT ONLY.  The engine command list and the idle poll's reset
// command replace this; until then nothing is sent.
#pragma once

#include <cstdint>

namespace orvandel {

// "Reset Controllers": pending note-offs now (engine command 1), then the
// reset messages (engine command 5).  Does nothing yet (entry point).
int32_t MidiResetCommand(uint32_t flags);

}  // namespace orvandel
