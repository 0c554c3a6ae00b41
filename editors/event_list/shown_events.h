// The event kinds an editor window shows (the event list's filter, the
// matrix's notes): the selection commands deselect the hidden ones again.
// User-interface thread only.
#pragma once

namespace orvandel {

// In the event list and the matrix only: deselects the events of the
// current window's sequence whose kind the window hides (the event list's
// filter by status nibble; the matrix hides every kind but notes) and posts
// CN_SELECTION when something changed; nonzero when it did.
int DeselectShownEvents();

}  // namespace orvandel
