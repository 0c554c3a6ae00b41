#include "editors/hyper/hyper_lane_order.h"

namespace orvandel {

// Entry point: the hyper editor orders the lanes.
int SortHyperLanes(int32_t) { return 0; }

}  // namespace orvandel
