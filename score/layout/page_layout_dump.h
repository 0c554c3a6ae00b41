// A score window's page layout as text, one record a line, for tests and
// debugging: positions in ticks after an origin, every field of every
// record, the column tables in full.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handle_memory.h"

namespace orvandel {

// The records of the layout block from its start to the end cell (or
// where the records stop making sense, marked "?").  Positions are shown
// as (position - origin) / 256; 0x7F000000 as "end" and the terminator's
// position as "term".  Without `columns` a column table is shown as its
// entry count.
std::string DumpPageLayout(Handle layout, int32_t origin, bool columns = true);

}  // namespace orvandel
