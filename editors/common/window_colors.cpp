// ENTRY POINT: see window_colors.h.
#include "editors/common/window_colors.h"

namespace orvandel {

void InitWindowColors() {}

}  // namespace orvandel
