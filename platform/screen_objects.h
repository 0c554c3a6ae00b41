// The screen objects the program keeps while it runs: the work area and its
// region, the scroll bar metrics, the virtual screen, the display context
// and two memory contexts compatible with it.  Made at start
// (UpdateScreenArea, again when the display changes) and released at the
// end.  User-interface thread only.
#pragma once

#include "host/types.h"

namespace orvandel {

void UpdateScreenArea();
// The work area as UpdateScreenArea read it.
host::RECT ScreenArea();
host::HDC DisplayDC();
void FreeScreenObjects();
void DeleteScreenDCs();
// The screen-area region and the monitor-union region.
void DeleteScreenRegion();

// Tests: every screen object deleted, nothing read.
void ResetScreenObjectsForTesting();

}  // namespace orvandel
