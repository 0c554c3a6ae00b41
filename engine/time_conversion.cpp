#include "engine/time_conversion.h"

namespace orvandel {

// Entry point: the tempo map is not built yet.
uint32_t PositionToTime(int32_t) { return 0; }

}  // namespace orvandel
