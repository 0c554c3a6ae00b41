// The order of a sequence's hyper-editor lanes after a split: the line
// marks at the ends of each kind's run of events are cleared, so that
// neither half draws a ramp across the cut.
#pragma once

#include <cstdint>

namespace orvandel {

// Clears the line mark of the first and last event of every kind in the
// sequence (at most 1000 kinds); answers the kinds done.
int SortHyperLanes(int32_t sequence);

}  // namespace orvandel
