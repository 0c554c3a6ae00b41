// The static class: texts with alignment, icons and bitmaps, filled
// rectangles, frames and etched lines, owner-drawn statics.
#pragma once

#include "host/types.h"

namespace host::controls {

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace host::controls
