// The arrange window's track rows: their height by the window's vertical
// zoom step, and scrolling a track's row into view.
//
// Rows are stacked from the top of the content area, track 1 first, each
// one row high.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// The track height of a vertical zoom step (0-31; steps beyond give the
// last height).
int32_t ArrangeTrackHeight(int step);
// The row height of an arrange window: the track height of its vertical
// zoom step.  0 for a window that is no editor window.
int32_t ArrangeRowHeight(EditorWindowPtr window);

// In the current arrange window, scrolls vertically so that the track's row
// is visible: a row above the visible area goes to its top (2 pixels
// margin), a row below it to its bottom (12 pixels margin).  Other windows
// and track numbers below 1 do nothing.
void ScrollTrackIntoView(int32_t track);

}  // namespace orvandel
