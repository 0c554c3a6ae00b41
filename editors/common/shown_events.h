// The event kinds an editor window shows (the event list's filter, the
// matrix's notes).
//
// ENTRY POINT.  The event-list and matrix work replaces this file; until
// then no window hides any kind, so nothing is deselected.
#pragma once

namespace orvandel {

// In the event list and the matrix only: deselects the events of the
// current window's sequence whose kind the window hides and posts
// CN_SELECTION when something changed; nonzero when it did.  Answers 0 yet
// (entry point).
int DeselectShownEvents();

}  // namespace orvandel
