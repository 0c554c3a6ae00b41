// Small utility routines that live beside the port code: the program's
// instance, the offscreen-drawing switch, a routine that always agrees, and
// closing the front window.  User-interface thread.
#pragma once

#include "host/types.h"

namespace orvandel {

host::HINSTANCE GetAppInstance();

// Whether drawing may go through the offscreen buffer; the drawing code
// clears it while it draws inverted feedback straight onto the screen.
bool IsOffscreenEnabled();
void SetOffscreenEnabled(bool enabled);

int AlwaysTrue();

// Posts WM_CLOSE to the front window: the modal window while a modal dialog
// is open, else the current window of the drawing port, else the window
// that has the mouse capture, else the frame's active document window.
// Answers 0 when there is none, else 1.
int CloseFrontWindow();

}  // namespace orvandel
