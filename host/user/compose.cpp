/*
 * Builds the screen picture by copying the desktop surface and laying the desktop's visible
 * children over it, clipped to the screen. SetDesktopColor drops the desktop surface held in the
 * shared window state that ComposeScreen works from.
 */
#include "host/user/compose.h"

#include <algorithm>

#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_constants.h"
#include "host/user/window_state.h"

namespace host {

void SetDesktopColor(uint32_t rgb) {
  wm::S().desktopColor = rgb;
  wm::S().desktopSurface.reset();
}

Surface ComposeScreen() {
  wm::EnsureDesktop();
  RECT v = VirtualScreenRect();
  Surface screen = *WindowSurface(0);
  auto d = wm::Get(wm::S().desktop);
  if (!d) return screen;
  // A copy, so that a change to the child list during the loop cannot break the iterators.
  std::vector<HWND> order = d->children;
  // The list is topmost first; walking it backwards lets upper windows overwrite lower ones.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto w = wm::Get(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    wm::EnsureSurface(*w);
    if (!w->surface) continue;
    const Surface& s = *w->surface;
    // With v.left at -100, a window at 10 starts in column 110.
    LONG ox = w->window.left - v.left, oy = w->window.top - v.top;
    for (int y = 0; y < s.height; ++y) {
      LONG sy = oy + y;
      if (sy < 0 || sy >= screen.height) continue;
      // With ox at -5, x0 is 5.
      int x0 = std::max<LONG>(0, -ox), x1 = std::min<LONG>(s.width, screen.width - ox);
      for (int x = x0; x < x1; ++x) screen.At(ox + x, sy) = s.At(x, y);
    }
  }
  return screen;
}

}  // namespace host
