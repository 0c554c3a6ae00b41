// ENTRY POINT: see window_colors.h.
#include "editors/window_colors.h"

namespace orvandel {

void InitWindowColors() {}

}  // namespace orvandel
