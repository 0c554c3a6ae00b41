// The score window's position map: in the linear view the column table
// that LayoutLinearColumns builds is the map the time axis converts
// positions and x through, so that what stands at one position stands at
// one x on every staff (the columns' left edges where bar lines and
// signatures begin, their x where chords and rests stand).  The table's
// records have the position map's form (width, clock, x in layout units);
// layout units become pixels at the window's horizontal zoom
// (pixels = units x pixels per inch >> 10).
//
// User-interface thread only; nothing here allocates.
#pragma once

#include "editors/common/time_axis.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// The axis of a window: a score window in the linear view whose layout
// block holds a column table answers that table and its scale; any other
// window (another type, the page view, no table yet) answers no map, so
// the time axis stays linear for it.  The time axis asks it for score
// windows in the linear view (ScoreAxisOf).
ScoreAxis ScorePositionAxis(EditorWindowPtr window);


}  // namespace orvandel
