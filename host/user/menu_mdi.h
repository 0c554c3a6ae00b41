// The menus of an MDI frame that the platform keeps itself: the list of
// child windows at the end of the Window menu (a separator, then "&1 Title"
// ... with the active child checked), and, while the active child is
// maximised, the child's system menu as the first entry of the frame's bar
// and its minimise, restore and close buttons at the bar's right end.
#pragma once

#include "host/types.h"

namespace host {

// Brings the menus in line with the client's children (the MDI listener).
void SyncMdiFrameMenus(HWND client);
// The maximised active MDI child of a frame, 0 when there is none.
HWND MaximizedMdiChild(HWND frame);

}  // namespace host
