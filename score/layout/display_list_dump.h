// A display list as text, one line per object, for tests and debugging.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handle_memory.h"

namespace orvandel {

struct DumpOptions {
  int32_t origin = 0;     // positions are shown in ticks from here
  bool compact = false;   // leave out spaces, widths and event offsets
  bool slotsOnly = false; // only chords, rests, tuplets, signatures and bar lines
};
std::string DumpDisplayList(Handle list, const DumpOptions& options);

}  // namespace orvandel
