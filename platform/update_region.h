// The pending update region: the part of the drawing port's window that a
// scroll left to be drawn again.  While it is set it is the clip of the
// port's device context, so the redraw after a scroll draws only the strip
// the scroll uncovered.  User-interface thread only.
#pragma once

#include "host/types.h"

namespace orvandel {

// The region becomes the pending one and the clip of the port (when the
// port holds a device context).
void SetUpdateRegion(host::HRGN region);
// Forgets it (the region itself is the caller's).
void ClearUpdateRegion();
host::HRGN PendingUpdateRegion();

}  // namespace orvandel
