#include "editors/common/mouse_positions.h"

namespace orvandel {

// Entry points: no arrange window tracks the mouse yet.
int32_t GetTrackRowAtMouse() { return 1; }
void DragLaunches(int) {}

}  // namespace orvandel
