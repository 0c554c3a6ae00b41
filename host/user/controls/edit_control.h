// The edit class: single- and multi-line text fields with selection, the
// caret, one level of undo, the program clipboard and the EM_ messages.
//
// The text is the window's own text (so WM_GETTEXT and the host's
// WindowText read it); lines end with "\r\n" (a lone "\n" ends a line too).
// A multi-line field without ES_AUTOHSCROLL wraps its lines at blanks.
#pragma once

#include "host/types.h"

namespace host::controls {

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace host::controls
