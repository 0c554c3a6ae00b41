/*
 * Measures and draws menus as bars and as popups. Layout comes first and yields one rectangle per
 * item, in item order; painting takes that layout and the index of the selected item. Both sides
 * use the same cached metrics and the same font, which is what makes the measured widths fit the
 * drawn text. Bar layouts start at 0,0 and are moved to their origin when painted, while popups
 * are painted at the corner of their DC.
 */
#include "host/user/menu_drawing.h"

#include <algorithm>

#include "host/gdi/dc.h"
#include "host/gdi/drawtext.h"
#include "host/gdi/font.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/text.h"
#include "host/user/menu_model.h"
#include "host/user/metrics.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"

namespace host {
namespace {

// A memory DC with the menu font selected, for measuring.
class MeasureDC {
 public:
  MeasureDC() : dc_(CreateCompatibleDC(0)) {
    if (dc_) old_ = SelectObject(dc_, MenuFont());
  }
  ~MeasureDC() {
    if (!dc_) return;
    // The old font goes back before the DC is deleted, so the shared menu font is not left
    // selected in it.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  // A copy would delete the same DC a second time.
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_ = 0;
  HGDIOBJ old_ = 0;
};

// Without a DC the width is 0, so layouts still come out, only without room for text.
int Width(HDC dc, const std::string& text) {
  if (!dc || text.empty()) return 0;
  SIZE s{0, 0};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
  return s.cx;
}

// The part of an item text before the tab, '&' marks kept (for DrawText).
std::string LabelSource(const std::string& text) { return text.substr(0, text.find('\t')); }

// The range test relies on the numeric order of the HBMMENU_MBAR constants.
bool IsMdiButton(const MenuItemView& item) {
  return (item.type & MFT_BITMAP) && item.bitmap >= HBMMENU_MBAR_RESTORE && item.bitmap <= HBMMENU_MBAR_MINIMIZE_D;
}

// As with FillRect, the right and bottom edges are not painted, so l = 3 and r = 4 fill one
// column.
void Fill(HDC dc, int l, int t, int r, int b, int colorIndex) {
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(colorIndex));
}

// A right-pointing solid triangle, 7 pixels high, ending at `right`.
void PaintArrow(HDC dc, int right, int centerY, int colorIndex) {
  // Each column loses a pixel at the top and at the bottom: heights 7, 5, 3 and 1 from left to
  // right.
  for (int i = 0; i < 4; ++i) Fill(dc, right - 4 + i, centerY - 3 + i, right - 3 + i, centerY + 4 - i, colorIndex);
}

// A tick two pixels thick, centred in `box`.
void PaintCheck(HDC dc, const RECT& box, bool radio, int colorIndex) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  if (radio) {
    // Two overlapping bars, 4 by 3 and 2 by 5 pixels, give a rounded dot.
    Fill(dc, cx - 2, cy - 1, cx + 2, cy + 2, colorIndex);
    Fill(dc, cx - 1, cy - 2, cx + 1, cy + 3, colorIndex);
    return;
  }
  // Down-stroke of three columns, then the up-stroke of four.
  for (int i = 0; i < 3; ++i) Fill(dc, cx - 3 + i, cy - 1 + i, cx - 2 + i, cy + 1 + i, colorIndex);
  // The first column starts at cy + 1, level with the last one of the down-stroke, so the two
  // strokes join.
  for (int i = 0; i < 4; ++i) Fill(dc, cx + i, cy + 1 - i, cx + 1 + i, cy + 3 - i, colorIndex);
}

// The small boxes of a maximised MDI child in the frame's bar.
void PaintBarBitmap(HDC dc, const RECT& r, HBITMAP which, bool selected) {
  const int face = COLOR_BTNFACE, ink = COLOR_BTNTEXT;
  // The largest square that leaves a margin in the item: an item 16 wide and 18 high gives a box
  // of 14.
  int h = std::min<int>(r.bottom - r.top - 4, r.right - r.left - 2);
  int x = (r.left + r.right - h) / 2, y = (r.top + r.bottom - h) / 2;
  Fill(dc, x, y, x + h, y + h, selected ? COLOR_HIGHLIGHT : face);
  // Dark lines along the bottom and right edges make the box look raised.
  Fill(dc, x, y + h - 1, x + h, y + h, COLOR_WINDOWFRAME);
  Fill(dc, x + h - 1, y, x + h, y + h, COLOR_WINDOWFRAME);
  int m = h / 4;
  switch (which) {
    case HBMMENU_SYSTEM:
      Fill(dc, x + m, y + h / 2 - 1, x + h - m, y + h / 2 + 1, ink);
      break;
    case HBMMENU_MBAR_MINIMIZE:
    case HBMMENU_MBAR_MINIMIZE_D:
      Fill(dc, x + m, y + h - m - 2, x + h - m - 1, y + h - m, which == HBMMENU_MBAR_MINIMIZE ? ink : COLOR_GRAYTEXT);
      break;
    case HBMMENU_MBAR_RESTORE:
      Fill(dc, x + m + 2, y + m, x + h - m, y + m + 2, ink);
      Fill(dc, x + m, y + m + 3, x + h - m - 2, y + m + 5, ink);
      Fill(dc, x + m, y + h - m - 2, x + h - m - 2, y + h - m - 1, ink);
      break;
    default:
      // Two crossing diagonals, one pixel per step; a box of 14 has a margin of 3 and so 8 steps.
      // Only the enabled close box gets the normal ink, and the other values that land here are
      // drawn grey.
      for (int i = 0; i < h - 2 * m; ++i) {
        int color = which == HBMMENU_MBAR_CLOSE ? ink : COLOR_GRAYTEXT;
        Fill(dc, x + m + i, y + m + i, x + m + i + 1, y + m + i + 1, color);
        Fill(dc, x + h - m - 1 - i, y + m + i, x + h - m - i, y + m + i + 1, color);
      }
      break;
  }
}

}  // namespace

// Created on first use and then shared by measuring and painting, so callers must not delete it.
HFONT MenuFont() {
  static HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  return font;
}

// Computed once, on first use; later changes to system metrics are not picked up.
const MenuMetrics& GetMenuMetrics() {
  static const MenuMetrics metrics = [] {
    MenuMetrics m;
    MeasureDC dc;
    FontHeights font;
    // Falls back to 13 pixels when the font cannot be measured, which gives items 18 high.
    m.textHeight = (dc.get() && GetFontHeights(dc.get(), &font)) ? static_cast<int>(font.height) : 13;
    m.itemHeight = std::max(m.textHeight + 5, 16);
    m.separatorHeight = 9;
    m.border = 3;
    m.checkWidth = 18;
    m.arrowWidth = 16;
    m.shortcutGap = 16;
    m.barRowHeight = GetSystemMetrics(SM_CYMENU);
    m.barItemPadding = 6;
    return m;
  }();
  return metrics;
}

int MenuTextWidth(const std::string& text) {
  MeasureDC dc;
  // Only the label counts; a shortcut after the tab is left out.
  return Width(dc.get(), SplitMenuText(text).label);
}

// Items flow from left to right and wrap. In a bar 100 wide, three items of 40 are placed at 0, 40
// and, on a second row, at 0 again, so the height is two rows.
MenuBarLayout LayoutMenuBar(HMENU menu, int width) {
  const MenuMetrics& m = GetMenuMetrics();
  MenuBarLayout out;
  auto items = MenuItems(menu);
  int rowH = m.barRowHeight;
  if (!items || items->empty()) {
    // An empty or unknown menu still takes up one row.
    out.height = rowH;
    return out;
  }
  MeasureDC dc;
  std::vector<int> widths;
  for (const MenuItemView& it : *items) {
    int w;
    if (it.separator()) {
      w = 8;
    } else if (it.type & MFT_BITMAP) {
      // Bitmaps other than the MDI boxes get a square as wide as the row is high.
      w = IsMdiButton(it) ? 16 : rowH;
    } else {
      w = Width(dc.get(), SplitMenuText(it.text).label) + 2 * m.barItemPadding;
    }
    widths.push_back(w);
  }
  // Items from the first right-justified one on sit at the right end.
  size_t rightFrom = items->size();
  for (size_t i = 0; i < items->size(); ++i) {
    if ((*items)[i].type & MFT_RIGHTJUSTIFY) {
      rightFrom = i;
      break;
    }
  }
  // One rectangle per item, separators included, so an index means the same item in the menu and
  // in the layout.
  out.items.resize(items->size());
  int x = 0, row = 0;
  for (size_t i = 0; i < rightFrom; ++i) {
    bool breakHere = ((*items)[i].type & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0;
    // The test for x > 0 keeps an item wider than the bar on the current row when it is the first
    // there, instead of leaving an empty row above it.
    if (x > 0 && (x + widths[i] > width || breakHere)) {
      x = 0;
      ++row;
    }
    out.items[i] = RECT{x, row * rowH, x + widths[i], (row + 1) * rowH};
    x += widths[i];
  }
  int rightWidth = 0;
  for (size_t i = rightFrom; i < items->size(); ++i) rightWidth += widths[i];
  if (rightFrom < items->size()) {
    // The right-hand group moves as a unit. In a bar of 300 with items up to 120, a group of 48
    // starts at 252; had the items reached 260, it would go to a new row.
    if (x > 0 && x + rightWidth > width) {
      x = 0;
      ++row;
    }
    // A group wider than the whole bar starts at x, not at a negative position.
    int rx = std::max(x, width - rightWidth);
    for (size_t i = rightFrom; i < items->size(); ++i) {
      out.items[i] = RECT{rx, row * rowH, rx + widths[i], (row + 1) * rowH};
      rx += widths[i];
    }
  }
  out.height = (row + 1) * rowH;
  return out;
}

PopupMenuLayout LayoutPopupMenu(HMENU menu) {
  const MenuMetrics& m = GetMenuMetrics();
  PopupMenuLayout out;
  auto items = MenuItems(menu);
  if (!items) return out;
  MeasureDC dc;
  int labelW = 0, shortcutW = 0;
  for (const MenuItemView& it : *items) {
    if (it.separator()) continue;
    MenuTextParts parts = SplitMenuText(it.text);
    // Labels and shortcuts are measured apart, so the shortcuts can form a column of their own.
    labelW = std::max(labelW, Width(dc.get(), parts.label));
    shortcutW = std::max(shortcutW, Width(dc.get(), parts.shortcut));
  }
  // With a widest label of 60 and a widest shortcut of 30, this is 6 + 18 + 60 + 46 + 16 = 146;
  // without shortcuts it is 100.
  int width = 2 * m.border + m.checkWidth + labelW + (shortcutW ? m.shortcutGap + shortcutW : 0) + m.arrowWidth;
  int y = m.border;
  for (const MenuItemView& it : *items) {
    int h = it.separator() ? m.separatorHeight : m.itemHeight;
    out.items.push_back(RECT{m.border, y, width - m.border, y + h});
    y += h;
  }
  out.size = SIZE{width, y + m.border};
  return out;
}

void PaintMenuBar(HDC dc, POINT origin, HMENU menu, const MenuBarLayout& layout, int selected) {
  auto items = MenuItems(menu);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  if (items) {
    // Both bounds are checked, as the menu may have gained or lost items since the layout was
    // made.
    for (size_t i = 0; i < items->size() && i < layout.items.size(); ++i) {
      const MenuItemView& it = (*items)[i];
      RECT r = layout.items[i];
      OffsetRect(&r, origin.x, origin.y);
      bool sel = static_cast<int>(i) == selected;
      if (it.type & MFT_BITMAP) {
        PaintBarBitmap(dc, r, it.bitmap, sel);
        // PaintBarBitmap has already shown the selection in the box itself.
        continue;
      }
      if (it.separator()) continue;
      if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      // Grey wins over the selection colour, so a disabled entry still looks disabled when
      // highlighted.
      SetTextColor(dc, GetSysColor(it.grayed() ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      // The '&' stays in, because DrawText turns it into the underline of the access key.
      std::string label = LabelSource(it.text);
      DrawText(dc, label.c_str(), static_cast<int>(label.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  // The caller's DC gets its own font back.
  SelectObject(dc, oldFont);
}

void PaintPopupMenu(HDC dc, HMENU menu, const PopupMenuLayout& layout, int selected) {
  const MenuMetrics& m = GetMenuMetrics();
  RECT all{0, 0, layout.size.cx, layout.size.cy};
  FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
  RECT edge = all;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  auto items = MenuItems(menu);
  if (!items) return;
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < items->size() && i < layout.items.size(); ++i) {
    const MenuItemView& it = (*items)[i];
    const RECT& r = layout.items[i];
    if (it.separator()) {
      // A dark line above a light one makes a groove: in a separator 9 high they fall on rows 3
      // and 4.
      int y = (r.top + r.bottom) / 2 - 1;
      Fill(dc, r.left + 1, y, r.right - 1, y + 1, COLOR_BTNSHADOW);
      Fill(dc, r.left + 1, y + 1, r.right - 1, y + 2, COLOR_BTNHIGHLIGHT);
      continue;
    }
    bool sel = static_cast<int>(i) == selected;
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    int ink = it.grayed() ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    SetTextColor(dc, GetSysColor(ink));
    if (it.checked()) {
      // The mark is centred in the column to the left of the text, which LayoutPopupMenu reserves
      // for every item.
      RECT box{r.left, r.top, r.left + m.checkWidth, r.bottom};
      PaintCheck(dc, box, (it.type & MFT_RADIOCHECK) != 0, ink);
    }
    MenuTextParts parts = SplitMenuText(it.text);
    std::string label = LabelSource(it.text);
    // Label and shortcut share this rectangle, one aligned left and one right; the layout's width
    // includes the gap that keeps them apart.
    RECT text{r.left + m.checkWidth, r.top, r.right - m.arrowWidth, r.bottom};
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!parts.shortcut.empty()) {
      // DT_NOPREFIX draws an '&' in the shortcut as it is.
      DrawText(dc, parts.shortcut.c_str(), static_cast<int>(parts.shortcut.size()), &text,
               DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The arrow ends 5 pixels before the item's edge, inside the column kept free of text.
    if (it.submenu) PaintArrow(dc, r.right - 5, (r.top + r.bottom) / 2, ink);
  }
  SelectObject(dc, oldFont);
}

}  // namespace host
