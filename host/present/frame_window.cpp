/*
 * Picks one of the desktop's children in two passes, first filtering candidates, then looking for
 * one that owns a sibling.
 */
#include "host/present/frame_window.h"

#include <vector>

#include "host/user/window_constants.h"
#include "host/user/window_state.h"

namespace host::present {

HWND DesktopFrameWindow() {
  wm::EnsureDesktop();
  auto desktop = wm::Get(wm::S().desktop);
  if (!desktop) return 0;
  std::vector<HWND> order = desktop->children;  // topmost first
  std::vector<HWND> candidates;
  for (HWND h : order) {
    auto w = wm::Get(h);
    if (!w || !(w->style & WS_VISIBLE) || w->owner != 0 || (w->exStyle & WS_EX_TOOLWINDOW)) continue;
    candidates.push_back(h);
  }
  for (HWND h : candidates) {
    // Searches the full order, because owned windows were filtered out of candidates and would not
    // be found there.
    for (HWND other : order) {
      auto o = wm::Get(other);
      if (o && o->owner == h) return h;
    }
  }
  return candidates.empty() ? 0 : candidates.front();
}

}  // namespace host::present
