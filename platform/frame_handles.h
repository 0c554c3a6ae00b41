// The frame window's handles and its place among the desktop's programs:
// the top-level frame, its MDI client, and whether the program is in the
// background.  The frame window (platform/frame_window.h) sets them as it
// is created, activated and destroyed; everything that only needs a window
// to own a dialog or a message box, or asks whether the program is in
// front, reads them here.  User-interface thread only.
#pragma once

#include "host/types.h"

namespace orvandel {

// The frame and its MDI client; 0 before they were created and after they
// were destroyed.
host::HWND FrameWindow();
host::HWND MdiClientWindow();
void SetFrameWindow(host::HWND frame);
void SetMdiClientWindow(host::HWND client);

// Whether the program is in the background (the frame's WM_ACTIVATEAPP).
bool FrameInBackground();
void SetFrameInBackground(bool background);

// Tests: every value back to none (the frame window's reset calls it).
void ResetFrameHandlesForTesting();

}  // namespace orvandel
