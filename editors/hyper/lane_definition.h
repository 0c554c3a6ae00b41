// Where the hyper-draw definition of a sequence lives (its two bytes are
// read and written through LaneDefinitionRef, song/hyper_lane_definition.h).
//
// ENTRY POINT.  The hyper editor's work replaces this file: it knows where
// the bytes live (in the window for matrix and hyper windows, else in the
// sequence).  Until then no sequence has a definition to change.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// The address of the two definition bytes of a sequence header shown in
// an editor window; 0 yet (entry point).
host::Addr32 LaneDefinition(host::Addr32 sequenceHeader, uint32_t window);

}  // namespace orvandel
