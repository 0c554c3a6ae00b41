// The drag of the arrange window's Launches for callers that hold no
// clicked Launch (a paste that is dragged at once).  (The drag itself is
// editors/arrange/launch_drag.h; the position under the mouse is the time
// axis's, editors/common/time_axis.h, the track row under it the
// arrange's, editors/arrange/track_rows.h.)
#pragma once

#include <cstdint>

namespace orvandel {

// Drags the selected Launches of the current arrange window with the first
// selected one under the mouse (DragSelectedLaunches); mode bit 0: no undo
// step.
void DragLaunches(int mode);

}  // namespace orvandel
