// The status bar class "msctls_statusbar32": parts with texts (or owner
// drawing), the simple mode of one full-width text (part 255), a size grip,
// and its place along the parent's bottom edge, taken again on WM_SIZE.
#pragma once

#include "host/types.h"

namespace host::controls {

LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace host::controls
