// Small utility routines that live beside the port code: the program's
// instance, the offscreen-drawing switch and a routine that always agrees
// (closing the front window is platform/front_window_close.h).
// User-interface thread.
#pragma once

#include "host/types.h"

namespace orvandel {

host::HINSTANCE GetAppInstance();

// Whether drawing may go through the offscreen buffer; the drawing code
// clears it while it draws inverted feedback straight onto the screen.
bool IsOffscreenEnabled();
void SetOffscreenEnabled(bool enabled);

int AlwaysTrue();

}  // namespace orvandel
