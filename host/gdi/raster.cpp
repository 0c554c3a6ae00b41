/*
 * Sets up a DC's surface, clip and pixel format for one drawing call and turns colours, pens and
 * brushes into native pixel values. A RasterScope brackets the call: its constructor brings a DIB
 * section's bits into the surface and its destructor sends the result back. A BrushSampler is
 * built from a live scope and then asked pixel by pixel, so it must not outlive that scope, whose
 * format it points to.
 */
#include "host/gdi/raster.h"

#include "host/gdi/palette.h"
#include "host/gdi/rop.h"

namespace host {

// Without a surface the scope stays empty and Ok() is false; callers have to test that before they
// draw, since surface() dereferences the pointer.
RasterScope::RasterScope(DeviceContext& dc) : dc_(dc) {
  if (!dc.surface) return;
  auto& bitmap = dc.state.bitmap.object;
  if (dc.kind == DcKind::Memory && bitmap && bitmap->dibSection) {
    bitmap->PullDib();
    dib_ = true;
  }
  surface_ = dc.surface.get();
  clip_ = dc.SurfaceClip();
  format_ = dc.Format();
}

RasterScope::~RasterScope() {
  if (dib_ && dc_.state.bitmap.object) dc_.state.bitmap.object->PushDib();
}

uint32_t RasterScope::Native(COLORREF color) const { return format_.Encode(ResolveColor(dc_, color)); }

void RasterScope::Plot(int x, int y, int rop2, uint32_t pen) {
  if (!clip_.Contains(x, y)) return;
  // The mask drops bits beyond the format's width, which an inverting operation would set.
  Write(x, y, ApplyRop2(rop2, pen, Read(x, y)) & format_.Mask());
}

void RasterScope::FillRect(const RECT& rect, uint32_t native) {
  uint32_t pixel = format_.Decode(native);
  for (const RECT& r : clip_.Rects()) {
    RECT c = IntersectRects(r, rect);
    if (!IsRectEmptyValue(c)) FillPixelRows(*surface_, c, pixel);
  }
}

namespace {
// Remainder in 0..m-1 for negative a too: -1 mod 8 is 7, so patterns run on unbroken left of and
// above the origin.
int Mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

// Whether a hatch line passes through cell (x, y) of its 8 x 8 tile; both must already be in 0..7.
bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}
}  // namespace

BrushSampler::BrushSampler(RasterScope& raster, const BrushObject* brush) : brush_(brush) {
  format_ = &raster.format();
  const DeviceContext& dc = raster.dc();
  if (!brush || brush->brush.lbStyle == BS_NULL) {
    hollow_ = true;
    return;
  }
  // Sample gets surface points, so the brush origin is moved from device to surface coordinates
  // once here.
  origin_ = raster.FromDevice(dc.state.brushOrg);
  text_ = raster.Native(dc.state.textColor);
  back_ = raster.Native(dc.state.bkColor);
  switch (brush->brush.lbStyle) {
    case BS_SOLID:
      solid_ = true;
      color_ = raster.Native(brush->brush.lbColor);
      break;
    case BS_HATCHED:
      color_ = raster.Native(brush->brush.lbColor);
      hatch_ = int(brush->brush.lbHatch);
      transparentGaps_ = dc.state.bkMode == TRANSPARENT;
      break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
      if (brush->pattern.width <= 0 || brush->pattern.height <= 0) {
        // An empty pattern would make Sample divide by zero in Mod.
        hollow_ = true;
      }
      break;
    default: hollow_ = true;
  }
}

bool BrushSampler::Sample(int x, int y, uint32_t* native) const {
  if (hollow_) return false;
  if (solid_) {
    *native = color_;
    return true;
  }
  if (brush_->brush.lbStyle == BS_HATCHED) {
    if (HatchBit(hatch_, Mod(x - origin_.x, 8), Mod(y - origin_.y, 8))) {
      *native = color_;
      return true;
    }
    if (transparentGaps_) return false;
    *native = back_;
    return true;
  }
  const Surface& p = brush_->pattern;
  uint32_t pixel = p.At(Mod(x - origin_.x, p.width), Mod(y - origin_.y, p.height));
  if (brush_->mono) *native = pixel ? back_ : text_;  // clear bits take the text colour
  else *native = format_->Encode(pixel);
  return true;
}

COLORREF PenColor(const DeviceContext& dc) {
  // The stock DC pen is known by its handle, as its colour lives in the DC. With no pen the colour
  // is 0, black.
  if (dc.state.pen.handle == GetStockObject(DC_PEN)) return dc.state.dcPenColor;
  return dc.state.pen.object ? dc.state.pen.object->pen.lopnColor : 0;
}

// The result points into `storage` or to the DC's own brush, so both must outlive its use. It may
// be null, which BrushSampler treats as hollow.
const BrushObject* CurrentBrush(const DeviceContext& dc, BrushObject* storage) {
  if (dc.state.brush.handle == GetStockObject(DC_BRUSH)) {
    storage->brush.lbStyle = BS_SOLID;
    storage->brush.lbColor = dc.state.dcBrushColor;
    return storage;
  }
  return dc.state.brush.object.get();
}

}  // namespace host
