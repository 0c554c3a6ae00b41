// The track row under the mouse in the arrange window and the drag of its
// Launches.  (The position under the mouse is the time axis's,
// editors/common/time_axis.h; the snapping of positions is the song
// model's, song/snap_position.h.)
//
// ENTRY POINT.  The arrange window's work replaces this file: until then
// the track row is the first and nothing is dragged.
#pragma once

#include <cstdint>

namespace orvandel {

// The 1-based track row of the arrange window under the mouse.  Answers 1
// yet (entry point).
int32_t GetTrackRowAtMouse();
// Drags the selected Launches of the current arrange window with the
// mouse.  Does nothing yet (entry point).
void DragLaunches(int mode);

}  // namespace orvandel
