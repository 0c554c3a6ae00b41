/*
 * Ties menus to windows: it measures, places and paints the menu bar, hands out system menus and
 * destroys a window's menus. Layout and drawing of items come from the menu drawing code; here the
 * window's state decides where the bar goes and which entry is highlighted. A single highlight
 * record is shared by all windows, and painting reads it, so it is set before the redraw. Standard
 * system menus are kept one per kind and shared until a window gets its own copy.
 */
#include "host/user/menu_bar.h"

#include <map>

#include "host/gdi/window_dc.h"
#include "host/kernel/errors.h"
#include "host/user/menu_model.h"
#include "host/user/menu_tracking.h"
#include "host/user/messages.h"
#include "host/user/nonclient.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// At most one bar entry is highlighted at a time, whichever window it belongs to.
struct Highlight {
  HWND hwnd = 0;
  int position = -1;
};
Highlight highlight;

// The standard system menus shown for windows without their own copy.
std::map<SystemMenuKind, HMENU>& StandardMenus() {
  static std::map<SystemMenuKind, HMENU> menus;
  return menus;
}

SystemMenuKind KindOf(const wm::Window& w) {
  return (w.exStyle & WS_EX_MDICHILD) ? SystemMenuKind::kMdiChild : SystemMenuKind::kStandard;
}

LONG BarWidth(const RECT& r) { return r.right - r.left; }

}  // namespace

int MenuBarHeight(HMENU menu, int width) {
  EnsureMenuHooks();
  return LayoutMenuBar(menu, width).height;
}

RECT MenuBarRectScreen(HWND hwnd) {
  auto w = wm::Get(hwnd);
  // A child window keeps its id in menuOrId, not a menu, so WS_CHILD must be ruled out before the
  // field is used as one.
  if (!w || (w->style & WS_CHILD) || !w->menuOrId) return RECT{};
  NonClientLayout l = ComputeNonClientLayout(hwnd);
  RECT r = l.menu;
  // The layout is relative to the window's corner, so the window's screen position is added.
  RECT wr = wm::WindowRectScreen(*w);
  OffsetRect(&r, wr.left, wr.top);
  return r;
}

MenuBarLayout WindowMenuBarLayout(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w || (w->style & WS_CHILD) || !w->menuOrId) return MenuBarLayout{};
  RECT bar = MenuBarRectScreen(hwnd);
  return LayoutMenuBar(w->menuOrId, BarWidth(bar));
}

void PaintWindowMenuBar(HWND hwnd, const RECT& bar) {
  EnsureMenuHooks();
  auto w = wm::Get(hwnd);
  if (!w || IsRectEmpty(&bar)) return;
  // PaintMenuBar draws only the items, so the background is laid down first.
  FillWindowArea(hwnd, true, bar, GetSysColor(COLOR_MENU));
  HDC dc = CreateWindowDC(hwnd, true, nullptr);
  if (!dc) return;
  MenuBarLayout layout = LayoutMenuBar(w->menuOrId, BarWidth(bar));
  int selected = highlight.hwnd == hwnd ? highlight.position : -1;
  PaintMenuBar(dc, POINT{bar.left, bar.top}, w->menuOrId, layout, selected);
  ReleaseWindowDC(dc);
}

void SetMenuBarHighlight(HWND hwnd, int position) {
  HWND previous = highlight.hwnd;
  // Stored before the redraws, which read it. A negative position clears the owner, and the window
  // highlighted before is redrawn to lose its mark.
  highlight = Highlight{position >= 0 ? hwnd : 0, position};
  if (previous && previous != hwnd && wm::Get(previous)) DrawMenuBar(previous);
  if (hwnd && wm::Get(hwnd)) DrawMenuBar(hwnd);
}

BOOL DrawMenuBar(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w || (w->style & WS_CHILD)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!w->menuOrId || (w->style & WS_MINIMIZE)) return TRUE;
  NonClientLayout l = ComputeNonClientLayout(hwnd);
  // SWP_FRAMECHANGED makes the window compute its frame again, so this call returns without
  // painting to the outdated layout.
  if (l.client.top != l.menu.bottom) {
    // The bar needs another number of rows: the client area moves.
    SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
  }
  if (wm::IsVisibleChain(hwnd)) PaintWindowMenuBar(hwnd, l.menu);
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  auto w = wm::Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (revert) {
    if (w->systemMenu) DestroyMenu(w->systemMenu);
    w->systemMenu = 0;
    return 0;
  }
  if (!(w->style & WS_SYSMENU)) return 0;
  // The program may have destroyed its copy, so a dead handle is replaced by a new menu.
  if (!w->systemMenu || !IsMenu(w->systemMenu)) w->systemMenu = CreateSystemMenu(KindOf(*w));
  return w->systemMenu;
}

HMENU WindowSystemMenu(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return 0;
  if (w->systemMenu && IsMenu(w->systemMenu)) return w->systemMenu;
  // A reference into the map, so a newly made menu is stored for the next window of that kind.
  // Unlike GetSystemMenu, this gives the window no copy of its own.
  HMENU& shared = StandardMenus()[KindOf(*w)];
  if (!shared || !IsMenu(shared)) shared = CreateSystemMenu(KindOf(*w));
  return shared;
}

HWND WindowOfSystemMenu(HMENU menu, HWND fallback) {
  if (!menu) return fallback;
  // Only windows' own copies are found; a shared standard menu belongs to no single window and
  // gives the fallback.
  for (HWND h : wm::S().windows.Handles()) {
    auto w = wm::Get(h);
    if (w && w->systemMenu == menu) return h;
  }
  return fallback;
}

void UpdateSystemMenuFor(HWND hwnd, HMENU menu) {
  auto w = wm::Get(hwnd);
  if (!w || !menu) return;
  SystemMenuWindowState s;
  s.minimized = (w->style & WS_MINIMIZE) != 0;
  s.maximized = (w->style & WS_MAXIMIZE) != 0;
  s.sizable = (w->style & WS_THICKFRAME) != 0;
  s.minimizeBox = (w->style & WS_MINIMIZEBOX) != 0;
  s.maximizeBox = (w->style & WS_MAXIMIZEBOX) != 0;
  UpdateSystemMenuStates(menu, s);
}

void DestroyWindowMenus(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return;
  // Dropped first, so a later highlight change does not try to redraw this window.
  if (highlight.hwnd == hwnd) highlight = Highlight{};
  if (!(w->style & WS_CHILD) && w->menuOrId) {
    // The program may have destroyed the menu already. Clearing the field afterwards makes a
    // second call harmless.
    if (IsMenu(w->menuOrId)) DestroyMenu(w->menuOrId);
    w->menuOrId = 0;
  }
  if (w->systemMenu) {
    if (IsMenu(w->systemMenu)) DestroyMenu(w->systemMenu);
    w->systemMenu = 0;
  }
}

}  // namespace host
