// Closing the front window: what a cancelled operation and a finished dialog
// do to end the window they run in.  User-interface thread.
#pragma once

namespace orvandel {

// Posts WM_CLOSE to the front window: the modal window while a modal dialog
// is open, else the current window of the drawing port, else the window
// that has the mouse capture, else the frame's active document window.
// Answers 0 when there is none, else 1.
int CloseFrontWindow();

}  // namespace orvandel
