// ENTRY POINT: see input_ring.h.
#include "engine/input_ring.h"

namespace orvandel {

void ResetInputRing() {}

}  // namespace orvandel
