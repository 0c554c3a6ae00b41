// The score window as the point, click and drag tests look at it: its
// content from the window's top left corner, and a regions pass clipped
// wide enough for everything it draws.
#pragma once

#include "forms/walk_context.h"
#include "platform/editor_window_record.h"

namespace orvandel::testing {

// No toolbar, box or scrolling, and a laid-out height far down (the point
// searches read it): window pixels are content pixels.
inline void ViewFromTheTopLeft(EditorWindowPtr window) {
  EditorWindowRef w(window);
  w.SetToolbarHeight(0);
  w.SetBoxY(0);
  w.SetScrollY(0);
  w.SetScrollX(0);
  w.SetCachedHeight(100000);
}

// The walk's clip for a regions pass: the window and room above it.
inline void ClipTheWalkWide() {
  Walk().clipLeft = 0;
  Walk().clipTop = -1000;
  Walk().clipRight = 4000;
  Walk().clipBottom = 4000;
}

}  // namespace orvandel::testing
