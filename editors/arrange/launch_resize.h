// The two handles of a Launch box: the length handle (the right end) and
// the left corner.  Both follow the mouse until the buttons are released
// and hold the song, the folder and the grabbed Launch's offset in it
// across `uperiodic`, never addresses.  User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// The length drag of `grabbed` (an event of the current window's folder):
// the new length is the start length plus the snapped mouse movement
// (beat grid, the modifier keys finer; exactly Shift and Alt: one tick a
// pixel), never below one tick.  Each change goes to every selected event
// at once: the difference is added ("Length Change"), or with exactly Shift
// and Ctrl every one gets the grabbed one's new length ("Equal Length").
// Alt pressed or released restarts from the length reached.  Flag bit 0:
// no undo step "Length Change" (the caller named its own).  On release a
// changed length posts CN_OBJECT_GEOMETRY, naming the grabbed event when
// fewer than two events changed.  Answers whether the length changed.
bool DragLength(Ptr32 grabbed, int flags);

// The left-corner drag of `grabbed` (a Launch of the current window's
// folder): the outlines of the selected Launches stretch to the left (or
// shrink) by the snapped mouse movement; on release every selected Launch
// starts that much earlier (later) while the events of its sequence keep
// their song time, as the undo step "Left Corner Change".  Answers the
// shift applied in stored position units (positive: the start moved
// left), 0 when nothing changed.
int32_t ChangeLeftCorner(Ptr32 grabbed);

}  // namespace orvandel
