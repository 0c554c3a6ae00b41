/*
 * Draws classic three-dimensional edges and window controls as plain filled rectangles in system
 * colours, with ellipses for radio buttons. Both entry points work on a copy of the caller's
 * rectangle, which Ring and PushFrame shrink as they paint, so each later step draws inside what
 * earlier steps left. The caller's rectangle is written back only when the adjust flag asks for
 * it. Arrows, check marks and caption glyphs are then centred in the remaining interior, so the
 * frame has to come first.
 */
#include "host/gdi/frame_control.h"

#include <algorithm>
#include <string>

#include "host/gdi/dc.h"
#include "host/gdi/objects.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"

namespace host {
namespace {

// Draws nothing for an empty or inverted rectangle, so callers may shrink a tiny box past zero
// size without checking it themselves.
void Fill(HDC dc, int l, int t, int r, int b, int color) {
  RECT rc{l, t, r, b};
  if (r > l && b > t) FillRect(dc, &rc, GetSysColorBrush(color));
}

void OffsetRectBy(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

void Dot(HDC dc, int x, int y, int color) { Fill(dc, x, y, x + 1, y + 1, color); }

// One ring of an edge: top and left in one colour, bottom and right in another.
void Ring(HDC dc, RECT& r, UINT sides, int topLeft, int bottomRight) {
  // Bottom and right are painted after top and left, so they own the top-right and bottom-left
  // corner pixels. Swapping the order would change both corners.
  if (sides & BF_TOP) Fill(dc, r.left, r.top, r.right, r.top + 1, topLeft);
  if (sides & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
  if (sides & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  if (sides & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
  // Shrinking waits until the whole ring is painted, because the fills above share the same
  // bounds. A side that was not requested keeps its position, so the next ring still reaches that
  // edge.
  if (sides & BF_TOP) ++r.top;
  if (sides & BF_LEFT) ++r.left;
  if (sides & BF_BOTTOM) --r.bottom;
  if (sides & BF_RIGHT) --r.right;
}

// A filled triangle pointing up, down, left or right, centred in the box.
void Arrow(HDC dc, const RECT& box, int direction, int color) {
  int w = box.right - box.left, h = box.bottom - box.top;
  // A third of the shorter side after a 4 pixel margin, but at least 2 rows: a 16 x 16 box gives
  // (16 - 4) / 3 = 4 rows, of 1, 3, 5 and 7 pixels.
  int size = std::max(2, (std::min(w, h) - 4) / 3);
  int cx = box.left + w / 2, cy = box.top + h / 2;
  for (int i = 0; i < size; ++i) {
    int half = i;  // row i of the triangle is 2i + 1 long
    // Row 0 is the single-pixel tip. Directions 0 and 2 step away from a tip at the top or left, 1
    // and the default from a tip at the bottom or right.
    switch (direction) {
      case 0: Fill(dc, cx - half, cy - size / 2 + i, cx + half + 1, cy - size / 2 + i + 1, color); break;
      case 1: Fill(dc, cx - half, cy + size / 2 - i, cx + half + 1, cy + size / 2 - i + 1, color); break;
      case 2: Fill(dc, cx - size / 2 + i, cy - half, cx - size / 2 + i + 1, cy + half + 1, color); break;
      default: Fill(dc, cx + size / 2 - i, cy - half, cx + size / 2 - i + 1, cy + half + 1, color); break;
    }
  }
}

void CheckMark(HDC dc, const RECT& box, int color) {
  // The classic 7 x 7 mark, centred.
  static const char* rows[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
  // A 9 x 9 interior, what two rings leave of a 13 x 13 check box, puts the mark 1 pixel in from
  // the left and top.
  int x0 = box.left + (box.right - box.left - 7) / 2, y0 = box.top + (box.bottom - box.top - 7) / 2;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      if (rows[y][x] == '#') Dot(dc, x0 + x, y0 + y, color);
}

// Leaves r as the interior: 2 pixels smaller on each side, or 1 when flat. Flat is tested first,
// so a flat button looks the same pushed or not, and a checked button shares the pushed look.
void PushFrame(HDC dc, RECT& r, UINT state) {
  if (state & DFCS_FLAT) {
    Ring(dc, r, BF_RECT, COLOR_3DSHADOW, COLOR_3DSHADOW);
  } else if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    Ring(dc, r, BF_RECT, COLOR_3DDKSHADOW, COLOR_3DHIGHLIGHT);
    Ring(dc, r, BF_RECT, COLOR_3DSHADOW, COLOR_3DLIGHT);
  } else {
    Ring(dc, r, BF_RECT, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    Ring(dc, r, BF_RECT, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW);
  }
  Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_3DFACE);
}

// The width comes from the first row alone, so the rows must all be equally long, and n must match
// the number of rows in the table.
void Glyph(HDC dc, const RECT& box, const char* const* rows, int n, int color) {
  int w = int(std::char_traits<char>::length(rows[0]));
  int x0 = box.left + (box.right - box.left - w) / 2, y0 = box.top + (box.bottom - box.top - n) / 2;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '#') Dot(dc, x0 + x, y0 + y, color);
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!rect) return FALSE;
  RECT r = *rect;
  UINT sides = flags & BF_RECT;
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  bool soft = flags & BF_SOFT;
  // Picks the two colours of one ring. BF_MONO wins over BF_FLAT, and both ignore raised or
  // sunken. If a caller sets both the raised and the sunken bit of a ring, raised wins. BF_SOFT
  // swaps the highlight and light colours between the two raised rings and leaves sunken ones
  // alone.
  auto colors = [&](bool isOuter, UINT bdr, int* tl, int* br) {
    if (flags & BF_MONO) {
      *tl = *br = isOuter ? COLOR_WINDOWFRAME : COLOR_WINDOW;
      return;
    }
    if (flags & BF_FLAT) {
      *tl = *br = isOuter ? COLOR_3DSHADOW : COLOR_3DFACE;
      return;
    }
    bool raised = isOuter ? (bdr & BDR_RAISEDOUTER) : (bdr & BDR_RAISEDINNER);
    if (isOuter) {
      *tl = raised ? (soft ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT) : COLOR_3DSHADOW;
      *br = raised ? COLOR_3DDKSHADOW : COLOR_3DHIGHLIGHT;
    } else {
      *tl = raised ? (soft ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT) : COLOR_3DDKSHADOW;
      *br = raised ? COLOR_3DSHADOW : COLOR_3DLIGHT;
    }
  };
  int tl, br;
  // The outer ring must come first, since it moves r inward to where the inner ring belongs. A
  // ring with no bits in edge is skipped and takes up no space.
  if (outer) {
    colors(true, outer, &tl, &br);
    Ring(dc, r, sides, tl, br);
  }
  if (inner) {
    colors(false, inner, &tl, &br);
    Ring(dc, r, sides, tl, br);
  }
  // Fills what the rings left, so the edge just drawn is not painted over.
  if (flags & BF_MIDDLE) Fill(dc, r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  if (!rect) return FALSE;
  RECT r = *rect;
  // The low byte names the control within its type; the bits above it are state flags that combine
  // with it.
  UINT kind = state & 0xFF;
  bool inactive = state & DFCS_INACTIVE;
  int ink = inactive ? COLOR_3DSHADOW : COLOR_BTNTEXT;
  switch (type) {
    case DFC_BUTTON: {
      if (kind & DFCS_BUTTONPUSH) {
        PushFrame(dc, r, state);
        if (state & DFCS_ADJUSTRECT) *rect = r;
        return TRUE;
      }
      int side = std::min(r.right - r.left, r.bottom - r.top);
      // Radio buttons and check boxes use a square at the left edge, centred vertically: in a 13
      // wide, 21 high rectangle the side is 13 and the box starts 4 pixels down.
      RECT box{r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side, 0};
      box.bottom = box.top + side;
      if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
        // With the null pen the ellipses are pure fills. The previous pen and brush are kept so
        // that both can go back into the DC before returning.
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_3DSHADOW));
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, GetSysColorBrush(inactive || (state & DFCS_PUSHED) ? COLOR_3DFACE : COLOR_WINDOW));
        // Inset by 2 at the top left but 1 at the bottom right, so the shadow disc beneath shows
        // as a thicker crescent on the upper left and the button looks sunken.
        Ellipse(dc, box.left + 2, box.top + 2, box.right - 1, box.bottom - 1);
        if (state & DFCS_CHECKED) {
          SelectObject(dc, GetSysColorBrush(ink == COLOR_BTNTEXT ? COLOR_WINDOWTEXT : ink));
          // The dot is inset by a third of the side: 13 / 3 = 4 on each edge leaves a box 5 pixels
          // wide.
          int q = side / 3;
          Ellipse(dc, box.left + q, box.top + q, box.right - q, box.bottom - q);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        return TRUE;
      }
      // Check box: a sunken square, white inside (face while pushed or disabled).
      Ring(dc, box, BF_RECT, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT);
      Ring(dc, box, BF_RECT, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
      // The two rings above have already moved box inward by 2 pixels on each side, so this fill
      // and the check mark stay within the border.
      Fill(dc, box.left, box.top, box.right, box.bottom,
           inactive || (state & DFCS_PUSHED) ? COLOR_3DFACE : COLOR_WINDOW);
      if (state & DFCS_CHECKED)
        CheckMark(dc, box, (kind & DFCS_BUTTON3STATE) || inactive ? COLOR_3DSHADOW : COLOR_WINDOWTEXT);
      return TRUE;
    }
    case DFC_SCROLL: {
      if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_3DFACE);
        // Diagonal ridges from the bottom-right corner: a light line and two dark ones.
        int size = std::min(r.right - r.left, r.bottom - r.top);
        // Each d is one diagonal, counted outward from the corner. For d = 1 it joins (right - 2,
        // bottom - 1) to (right - 1, bottom - 2). Every fourth diagonal is skipped and shows the
        // face colour as a gap between ridges.
        for (int d = 1; d < size; ++d) {
          int phase = d % 4;
          if (phase == 0) continue;
          int color = phase == 1 ? COLOR_3DHIGHLIGHT : COLOR_3DSHADOW;
          for (int k = 0; k <= d; ++k) Dot(dc, r.right - 1 - d + k, r.bottom - 1 - k, color);
        }
        return TRUE;
      }
      PushFrame(dc, r, state);
      // Down is the fallback, which also gives DFCS_SCROLLCOMBOBOX its arrow.
      int direction = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
      if (state & DFCS_PUSHED) OffsetRectBy(r, 1, 1);
      // A disabled arrow looks engraved: a highlight copy one pixel down and right goes first,
      // then the shadow-coloured arrow covers most of it and leaves a light rim.
      if (inactive) {
        RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        Arrow(dc, shifted, direction, COLOR_3DHIGHLIGHT);
      }
      Arrow(dc, r, direction, ink);
      return TRUE;
    }
    case DFC_CAPTION: {
      PushFrame(dc, r, state);
      static const char* close[] = {"##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.",
                                    "##....##"};
      // The blank rows count towards the height, so centring the glyph still leaves the bar near
      // the bottom of the button.
      static const char* minimize[] = {"......", "......", "......", "......", "......", "######", "######"};
      static const char* maximize[] = {"#########", "#########", "#.......#", "#.......#", "#.......#",
                                       "#.......#", "#########"};
      static const char* restore[] = {"..######", "..######", "..#....#", "######.#", "######.#", "#....###",
                                      "#....#..", "######.."};
      static const char* help[] = {"..###..", ".##.##.", ".....##", "....##.", "...##..", ".......", "...##.."};
      switch (kind) {
        case DFCS_CAPTIONCLOSE: Glyph(dc, r, close, 7, ink); break;
        case DFCS_CAPTIONMIN: Glyph(dc, r, minimize, 7, ink); break;
        case DFCS_CAPTIONMAX: Glyph(dc, r, maximize, 7, ink); break;
        case DFCS_CAPTIONRESTORE: Glyph(dc, r, restore, 8, ink); break;
        // Help also stands in for any kind byte without a case of its own.
        default: Glyph(dc, r, help, 7, ink); break;
      }
      return TRUE;
    }
    case DFC_MENU: {
      // Menu glyphs are black on white, for use as masks.
      RECT all = r;
      FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
      if (kind == DFCS_MENUARROW) {
        Arrow(dc, r, 3, COLOR_WINDOWFRAME);
      } else if (kind == DFCS_MENUCHECK) {
        CheckMark(dc, r, COLOR_WINDOWFRAME);
      } else {
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // Two overlapping bars, 4 x 3 and 2 x 5, make a bullet with its corners cut off.
        Fill(dc, cx - 2, cy - 1, cx + 2, cy + 2, COLOR_WINDOWFRAME);
        Fill(dc, cx - 1, cy - 2, cx + 1, cy + 3, COLOR_WINDOWFRAME);
      }
      return TRUE;
    }
    // An unknown type draws nothing and reports failure.
    default: return FALSE;
  }
}

}  // namespace host
