#include "editors/common/mouse_positions.h"

namespace orvandel {

// Entry point: the arrange window's mouse tools are not built yet.
void DragLaunches(int) {}

}  // namespace orvandel
