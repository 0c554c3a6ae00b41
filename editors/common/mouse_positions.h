// Positions under the mouse in the editor windows.
//
// ENTRY POINT.  The editors' work replaces this file: until then there is
// no mouse over any window, so positions are the least a window shows and
// the track row is the first.  (The snapping of positions is the song
// model's, song/snap_position.h.)
#pragma once

#include <cstdint>

namespace orvandel {

// The position under the mouse in a window, relative to its sequence's
// start, at least 0xF0000.  Answers 0xF0000 yet (entry point).
int32_t MousePosition(uint32_t window);

// The 1-based track row of the arrange window under the mouse.  Answers 1
// yet (entry point).
int32_t GetTrackRowAtMouse();
// Drags the selected Launches of the current arrange window with the
// mouse.  Does nothing yet (entry point).
void DragLaunches(int mode);

}  // namespace orvandel
