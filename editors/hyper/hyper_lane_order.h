// The order of a sequence's hyper-editor lanes.
//
// ENTRY POINT.  The hyper editor's work replaces this file; until there is
// a hyper editor a sequence keeps its lanes as they are.
#pragma once

#include <cstdint>

namespace orvandel {

// Reorders the hyper-editor lanes of a sequence by their event
// definitions.  Does nothing yet (entry point); answers the steps taken.
int SortHyperLanes(int32_t sequence);

}  // namespace orvandel
