#include "engine/engine_commands.h"

namespace orvandel {

// Entry point: the engine command list does not exist yet.
int32_t MidiResetCommand(uint32_t) { return 0; }

}  // namespace orvandel
