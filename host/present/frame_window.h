// The program's frame as the desktop sees it: the window whose title the
// desktop window shows and which a desktop close request is sent to.
#pragma once

#include "host/types.h"

namespace host::present {

// The frame is chosen among the visible top-level windows that have no
// owner and are not tool windows (WS_EX_TOOLWINDOW): the first of them in
// Z-order (topmost first) that owns another window, else the first of them.
// Owned windows (dialogs, floating palettes) and tool windows are never the
// frame.  Answers 0 when there is no such window.  User-interface thread.
HWND DesktopFrameWindow();

}  // namespace host::present
