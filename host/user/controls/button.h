// The button class: push, default push, check box, automatic check box,
// 3-state, radio, automatic radio, group box and owner-drawn buttons.
#pragma once

#include "host/types.h"

namespace host::controls {

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace host::controls
