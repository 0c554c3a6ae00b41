#include "editors/common/mouse_positions.h"

namespace orvandel {

// Entry points: no editor window tracks the mouse yet.
int32_t MousePosition(uint32_t) { return 0xF0000; }
int32_t GetTrackRowAtMouse() { return 1; }
void DragLaunches(int) {}

}  // namespace orvandel
