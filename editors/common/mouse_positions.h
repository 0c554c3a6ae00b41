// The drag of the arrange window's Launches.  (The position under the
// mouse is the time axis's, editors/common/time_axis.h, the track row under
// it the arrange's, editors/arrange/track_rows.h; the snapping of positions
// is the song model's, song/snap_position.h.)
//
// ENTRY POINT.  The arrange window's mouse tools replace this file: until
// then nothing is dragged.
#pragma once

#include <cstdint>

namespace orvandel {

// Drags the selected Launches of the current arrange window with the
// mouse.  Does nothing yet (entry point).
void DragLaunches(int mode);

}  // namespace orvandel
