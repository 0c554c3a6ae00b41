/*
 * Draws and measures strings of one-byte characters in the DC's font. TextOut forwards to
 * ExtTextOut, and the two shorter extent calls end in GetTextExtentExPoint. Both of these workers
 * hold the GDI lock, look up the DC and answer FALSE without a font. Drawing first settles the
 * advances, alignment and current position, then paints background, glyphs and rules in that
 * order, so that ink lies on top.
 */
#include "host/gdi/text.h"

#include <algorithm>

#include "host/gdi/font.h"
#include "host/gdi/raster.h"

namespace host {
namespace {

FontFace* FaceOf(DeviceContext& dc) {
  if (!dc.state.font.object) return nullptr;
  return &RealizeFont(*dc.state.font.object);
}

// Advances of the characters, with the DC's character extra or the caller's
// dx.  Characters about to be drawn are rasterised at once: one glyph load
// gives both their advance and their ink.
std::vector<int> Advances(DeviceContext& dc, FontFace& f, const char* text, UINT length, const int* dx, bool drawn) {
  std::vector<int> adv(length, 0);
  for (UINT i = 0; i < length; ++i) {
    // A caller's dx replaces the whole advance, so the character extra is not added to it. The
    // uint8_t cast keeps characters from 0x80 up from turning into negative glyph numbers.
    if (dx) adv[i] = dx[i];
    else adv[i] = (drawn ? f.GlyphOf(uint8_t(text[i])).advance : f.AdvanceOf(uint8_t(text[i]))) + dc.state.textCharExtra;
  }
  return adv;
}

}  // namespace

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length, const int* dx) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  // Null text counts as an empty run, so an ETO_OPAQUE call can still fill its rectangle.
  if (!text) length = 0;
  FontFace* face = FaceOf(*dc);
  if (!face) return FALSE;
  UINT align = dc->state.textAlign;
  if (align & TA_UPDATECP) {
    x = dc->state.curPos.x;
    y = dc->state.curPos.y;
  }
  RasterScope raster(*dc);
  std::vector<int> adv = Advances(*dc, *face, text, length, dx, raster.Ok());
  int width = 0;
  for (int a : adv) width += a;
  const LONG ascent = face->Ascent(), height = face->Height();
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so it serves as the mask and the cases compare whole
  // values. With x = 100 and width = 50, right alignment gives left = 50 and centring gives 75.
  switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  int top = y;
  switch (align & TA_BASELINE) {
    case TA_BASELINE: top = y - ascent; break;
    case TA_BOTTOM: top = y - height; break;
    default: break;
  }
  // The move comes before the raster test, so the position advances even when nothing can be
  // drawn. Centred text leaves it in place.
  if (align & TA_UPDATECP) {
    int moved = (align & TA_CENTER) == TA_RIGHT ? -width : (align & TA_CENTER) == TA_CENTER ? 0 : width;
    dc->state.curPos.x += moved;
  }
  if (!raster.Ok()) return TRUE;
  // A mapping may flip an axis; min and max put the corners back in order.
  auto toSurface = [&](const RECT& r) {
    POINT a = raster.FromLogical(r.left, r.top), b = raster.FromLogical(r.right, r.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  };
  uint32_t back = raster.Native(dc->state.bkColor);
  uint32_t ink = raster.Native(dc->state.textColor);
  bool rows = RowFastPaths();
  if ((options & ETO_OPAQUE) && rect) {
    if (rows) raster.FillRect(toSurface(*rect), back);
    else raster.Rect(toSurface(*rect), [&](int px, int py) { raster.Write(px, py, back); });
  }
  // The clip is narrowed only after the opaque fill, and it also limits the cell background and
  // the rules. It is put back before returning.
  Region saved = raster.clip();
  if ((options & ETO_CLIPPED) && rect) {
    Region limited = saved;
    limited.Intersect(toSurface(*rect));
    raster.SetClip(limited);
  }
  if (dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE) && length > 0) {
    RECT cell = toSurface(RECT{left, top, left + width, top + height});
    if (rows) raster.FillRect(cell, back);
    else raster.Rect(cell, [&](int px, int py) { raster.Write(px, py, back); });
  }
  POINT origin = raster.FromLogical(left, top + ascent);  // pen on the baseline
  int pen = origin.x;
  // The fast path stores straight into surface memory and needs the decoded pixel; raster.Write
  // and raster.FillRect take the native ink.
  uint32_t inkPixel = raster.format().Decode(ink);
  for (UINT i = 0; i < length; ++i) {
    const Glyph& g = face->GlyphOf(uint8_t(text[i]));
    if (rows) {
      // The glyph's box cut by each clip rectangle in turn: the rectangles
      // do not overlap, so each pixel is tested once, without a search.
      int gx0 = pen + g.left, gy0 = origin.y - g.top;
      RECT glyphBox{gx0, gy0, gx0 + g.width, gy0 + g.height};
      for (const RECT& c : raster.clip().Rects()) {
        RECT part = IntersectRects(c, glyphBox);
        for (int py = part.top; py < part.bottom; ++py) {
          // The part lies inside the glyph's box, so the index stays in range: with gy0 = 10 and
          // width 8, row 12 starts at ink[16].
          const uint8_t* inkRow = &g.ink[size_t(py - gy0) * size_t(g.width)];
          uint32_t* out = &raster.surface().At(0, py);
          for (int px = part.left; px < part.right; ++px)
            if (inkRow[px - gx0]) out[px] = inkPixel;
        }
      }
      pen += adv[i];
      continue;
    }
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        if (!g.ink[size_t(gy) * size_t(g.width) + size_t(gx)]) continue;
        int px = pen + g.left + gx, py = origin.y - g.top + gy;
        if (raster.clip().Contains(px, py)) raster.Write(px, py, ink);
      }
    pen += adv[i];
  }
  auto line = [&](int yOffset, int thickness) {
    RECT r{origin.x, origin.y + yOffset, origin.x + width, origin.y + yOffset + thickness};
    if (rows) raster.FillRect(r, ink);
    else raster.Rect(r, [&](int px, int py) { raster.Write(px, py, ink); });
  };
  if (face->underline && length) line(face->underlinePosition, face->underlineThickness);
  // Negative offsets go up from the baseline: an ascent of 12 puts the strike-out 4 pixels above
  // it.
  if (face->strikeOut && length) line(-ascent / 3, face->underlineThickness);
  raster.SetClip(saved);
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
  // A negative length would become a huge UINT in the cast below.
  if (length < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(length), nullptr);
}

// Adds up the advances, noting each prefix that still fits. Advances of 5, 5 and 5 with maxExtent
// 12 give partial widths 5, 10 and 15 and a fit of 2, while the size still reports the full width
// of 15.
BOOL GetTextExtentExPoint(HDC hdc, const char* text, int length, int maxExtent, int* fit, int* partial, SIZE* out) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc || length < 0 || (length > 0 && !text)) return FALSE;
  FontFace* face = FaceOf(*dc);
  if (!face) return FALSE;
  int width = 0, fits = 0;
  for (int i = 0; i < length; ++i) {
    width += face->AdvanceOf(uint8_t(text[i])) + dc->state.textCharExtra;
    if (partial) partial[i] = width;
    if (width <= maxExtent) fits = i + 1;
  }
  if (fit) *fit = fits;
  if (out) *out = SIZE{width, face->Height()};
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* out) {
  if (!out) return FALSE;
  return GetTextExtentExPoint(dc, text, length, 0, nullptr, nullptr, out);
}

BOOL GetTextExtentPoint(HDC dc, const char* text, int length, SIZE* out) {
  return GetTextExtentPoint32(dc, text, length, out);
}

}  // namespace host
