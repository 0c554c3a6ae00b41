/*
 * Builds pens and brushes from the caller's descriptions and registers them with AddGdiObject,
 * whose handle is the answer. The simple creators fill a LOGPEN or LOGBRUSH and pass it to the
 * Indirect functions, which check it under GdiMutex. The packed-DIB brush is decoded before the
 * lock is taken. Refused input answers 0 and registers nothing.
 */
#include "host/gdi/pen_brush.h"

#include <cstring>

#include "host/gdi/bitmap.h"
#include "host/gdi/gdi_object.h"

namespace host {

HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN pen;
  pen.lopnStyle = UINT(style);
  pen.lopnWidth.x = width < 0 ? 0 : width;
  pen.lopnColor = color;
  return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen || (pen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) return 0;
  GdiLock lock(GdiMutex());
  auto p = std::make_shared<PenObject>();
  p->pen = *pen;
  p->pen.lopnStyle &= PS_STYLE_MASK;
  if (p->pen.lopnWidth.x < 0) p->pen.lopnWidth.x = 0;
  p->pen.lopnWidth.y = 0;
  return AddGdiObject(p);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH b;
  b.lbStyle = BS_SOLID;
  b.lbColor = color;
  return CreateBrushIndirect(&b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
  LOGBRUSH b;
  b.lbStyle = BS_HATCHED;
  b.lbColor = color;
  b.lbHatch = uint32_t(hatch);
  return CreateBrushIndirect(&b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  LOGBRUSH b;
  b.lbStyle = BS_PATTERN;
  b.lbHatch = bitmap;
  return CreateBrushIndirect(&b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  GdiLock lock(GdiMutex());
  auto b = std::make_shared<BrushObject>();
  b->brush = *lb;
  switch (lb->lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
      if (lb->lbHatch > uint32_t(HS_DIAGCROSS)) return 0;
      break;
    // Here lbHatch carries a bitmap handle, not a hatch number. PullDib must come before the copy,
    // as the brush keeps the pixels as they stand then.
    case BS_PATTERN: {
      auto bm = GetGdi<BitmapObject>(lb->lbHatch);
      if (!bm) return 0;
      if (bm->dibSection) bm->PullDib();
      b->pattern = *bm->surface;
      b->mono = bm->bitsPixel == 1;
      break;
    }
    default: return 0;
  }
  return AddGdiObject(b);
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (!packedDib) return 0;
  const auto* info = static_cast<const BITMAPINFO*>(packedDib);
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40) return 0;
  // With biClrUsed 0 the table has an entry per pixel value: 4 bits a pixel give 16, so after a
  // 40-byte header the bits start at 40 + 16 * 4 = 104, or at 72 with two-byte palette indexes.
  size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  size_t offset = h.biSize + (h.biCompression == BI_BITFIELDS && h.biSize == 40 ? 12 : 0) +
                  colors * (usage == DIB_PAL_COLORS ? 2 : 4);
  Surface pixels;
  if (!DecodeDib(0, info, usage, static_cast<const uint8_t*>(packedDib) + offset, SIZE_MAX, &pixels)) return 0;
  GdiLock lock(GdiMutex());
  auto b = std::make_shared<BrushObject>();
  b->brush.lbStyle = BS_DIBPATTERN;
  b->brush.lbColor = usage;
  b->pattern = std::move(pixels);
  return AddGdiObject(b);
}

}  // namespace host
