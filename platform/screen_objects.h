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
void ReleaseScreenObjects();
void FreeScreenObjects();
void DeleteScreenDCs();

// Tests: every screen object deleted, nothing read.
void ResetScreenObjectsForTesting();

}  // namespace orvandel
