// Menus tied to windows: the menu bar of a top-level window (GetMenu) in
// its non-client area, DrawMenuBar, the system menu (GetSystemMenu) and the
// destruction of a window's menus with the window.
//
// The bar sits below the caption and is as many rows high as its items need
// at the window's width (WM_NCCALCSIZE takes that height from the client
// area); it is drawn in the menu colours with the menu font, the entry that
// the menu loop highlights in the highlight colour.
#pragma once

#include <vector>

#include "host/types.h"
#include "host/user/menu_drawing.h"
#include "host/user/structs.h"

namespace host {

// Redraws the bar; when its height changed, the frame is recomputed.
BOOL DrawMenuBar(HWND hwnd);
// FALSE: the window's own copy of the standard system menu, made on first
// use and then free for the program to change; TRUE: the copy is destroyed
// and the standard menu used again (answers 0).  0 for windows without
// WS_SYSMENU.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// ---- Host side: the non-client layer, the menu loop and the automation.

// The height of `menu` as a bar `width` pixels wide (WM_NCCALCSIZE).
int MenuBarHeight(HMENU menu, int width);
// The bar of a window in screen coordinates (empty without one) and the
// layout of its items (bar coordinates).
RECT MenuBarRectScreen(HWND hwnd);
MenuBarLayout WindowMenuBarLayout(HWND hwnd);
// Draws the bar of `hwnd` into `bar` (window coordinates).
void PaintWindowMenuBar(HWND hwnd, const RECT& bar);
// The bar entry the menu loop shows highlighted (-1: none); redraws the bar.
void SetMenuBarHighlight(HWND hwnd, int position);
// The menu that the window's system box opens: its own copy when it has
// one, else the standard menu of its kind (shared, owned by the host).
HMENU WindowSystemMenu(HWND hwnd);
// The window whose system menu `menu` is (its copy or the MDI child's in a
// frame's bar), else `fallback`.
HWND WindowOfSystemMenu(HMENU menu, HWND fallback);
// Brings the system-menu items' states in line with the window's state.
void UpdateSystemMenuFor(HWND hwnd, HMENU menu);
// DestroyWindow: a top-level window's menu and system-menu copy go with it.
void DestroyWindowMenus(HWND hwnd);

}  // namespace host
