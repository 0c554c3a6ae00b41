#include "editors/hyper/lane_definition.h"

namespace orvandel {

// Entry point: the hyper editor keeps the definitions.
host::Addr32 LaneDefinition(host::Addr32, uint32_t) { return 0; }

}  // namespace orvandel
