// How menus look: the menu font, the layout of a menu bar (items side by
// side, wrapping to more rows when they do not fit) and of a popup menu
// (check column, label, right-aligned shortcut column, submenu arrow), and
// their drawing in the system colours.
//
// Layouts are in the menu's own coordinates: a bar's (0, 0) is the top-left
// corner of the bar, a popup's the top-left corner of its window.
#pragma once

#include <string>
#include <vector>

#include "host/types.h"
#include "host/user/structs.h"

namespace host {

// The platform's predefined bitmap values of menu items (MF_BITMAP with one
// of these as the bitmap): a maximised MDI child's system box and buttons
// that the frame's menu bar shows.
inline constexpr HBITMAP HBMMENU_SYSTEM = 1;
inline constexpr HBITMAP HBMMENU_MBAR_RESTORE = 2;
inline constexpr HBITMAP HBMMENU_MBAR_MINIMIZE = 3;
inline constexpr HBITMAP HBMMENU_MBAR_CLOSE = 5;
inline constexpr HBITMAP HBMMENU_MBAR_CLOSE_D = 6;
inline constexpr HBITMAP HBMMENU_MBAR_MINIMIZE_D = 7;

// The sizes every menu is laid out with (from the menu font's metrics).
struct MenuMetrics {
  int textHeight = 0;       // the menu font's tmHeight
  int itemHeight = 0;       // a popup row
  int separatorHeight = 0;  // a popup separator row
  int border = 0;           // the popup's raised frame
  int checkWidth = 0;       // the check-mark column at the left of a popup
  int arrowWidth = 0;       // the submenu-arrow column at the right
  int shortcutGap = 0;      // between the labels and the shortcut column
  int barRowHeight = 0;     // one row of a menu bar (SM_CYMENU)
  int barItemPadding = 0;   // blank space on each side of a bar label
};
const MenuMetrics& GetMenuMetrics();
// The font of menu bars and popups (never deleted).
HFONT MenuFont();
// The width of a text in the menu font, mnemonic marks left out.
int MenuTextWidth(const std::string& text);

struct MenuBarLayout {
  int height = 0;             // rows * row height (one row for an empty bar)
  std::vector<RECT> items;    // one per item, bar coordinates
};
// A bar `width` pixels wide for `menu` (an invalid menu gives one empty row).
MenuBarLayout LayoutMenuBar(HMENU menu, int width);

struct PopupMenuLayout {
  SIZE size{0, 0};            // the popup window's size
  std::vector<RECT> items;    // one per item, popup coordinates
};
PopupMenuLayout LayoutPopupMenu(HMENU menu);

// Draws a bar into `dc` with its top-left corner at `origin`; `selected` is
// the highlighted position (-1: none).
void PaintMenuBar(HDC dc, POINT origin, HMENU menu, const MenuBarLayout& layout, int selected);
// Draws a whole popup (frame and items) into `dc` at (0, 0).
void PaintPopupMenu(HDC dc, HMENU menu, const PopupMenuLayout& layout, int selected);

}  // namespace host
