// The scroll bar control class (horizontal or vertical, or a size box).
#pragma once

#include "host/types.h"

namespace host::controls {

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace host::controls
