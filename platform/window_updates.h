// The update pass over all program windows.
//
// ENTRY POINT.  The window-iteration work replaces this file: every
// window's content routine reads the dispatch buffer of the change queue
// and redraws what the notices name.  Until then there are no content
// routines; tests observe the pass instead.
#pragma once

#include <cstdint>

namespace orvandel {

// Runs every window's update routine over the change queue's dispatch
// buffer.
void UpdateAllWindows();
// Marks every window for a full redraw in the coming update pass (notices
// were lost to a full change queue).
void InvalidateAllWindows();

// Tests: called by each update pass with the dispatch buffer and whether
// every window was marked for a full redraw before it.
using UpdatePassObserver = void (*)(uint8_t* dispatchBuffer, bool fullRedraw);
UpdatePassObserver SetUpdatePassObserver(UpdatePassObserver observer);

}  // namespace orvandel
