// Moving one score event to a window point: the last step of inserting and
// dragging in the score.  The event takes the point's snapped position and,
// by its kind, the point's pitch, staff channel, offsets or height; a
// two-point object (a slur or a hairpin) keeps its length and its shape:
// the point's offsets are added to both its points' offsets (held to
// -800 .. 800 sixteenths by the same amount for both), so a palette drop
// stands at the drop's height.
// User-interface thread only; the event lies in the current song.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// Moves the event of the window's shown sequence to the point (window
// pixels) when its kind bits (EventKindBits) meet `kinds` and the point
// lies on a staff (ScorePointFromWindow with the hint, grid and flags).
// Answers bit 0 of `kinds` when it moved the event as a plain event; 0
// when it did not move it, and for channel events other than notes and
// control changes (which take the new position all the same).
int MoveEventToPoint(EditorWindowPtr window, int x, int y, host::Addr32 event, int staffHint, int32_t grid, int flags,
                     int kinds);

}  // namespace orvandel
