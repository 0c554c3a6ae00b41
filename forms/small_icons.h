// The small icons (1 to 324) drawn in 25 x 16 cells for objects and boxes.
//
// ENTRY POINT.  The bitmap work replaces this with the icon set.  What is
// here frames the cell so the place is visible, and tells a test observer
// which icon was asked for.  User-interface thread.
#pragma once

namespace orvandel {

inline constexpr int kSmallIconWidth = 25;
inline constexpr int kSmallIconHeight = 16;

void DrawSmallIcon(int x, int y, int icon, int mode);

// Tests: receives every DrawSmallIcon call (null for none).
using SmallIconObserver = void (*)(int x, int y, int icon, int mode);
SmallIconObserver SetSmallIconObserver(SmallIconObserver observer);

}  // namespace orvandel
