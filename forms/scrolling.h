// Scrolling, auto-scroll, rubber band and hand scroll.
//
// ENTRY POINT.  The scrolling work replaces this file.  Until then no
// window's scroll ranges are remembered.
#pragma once

namespace orvandel {

// Forgets the window whose scroll ranges were last brought up to date, so
// that the next press on a scroll bar recomputes them.
void ForgetScrollRangeWindow();

}  // namespace orvandel
