// What one drawing call needs of its DC: the surface, the clip in surface
// coordinates, the pixel format, and span walkers that respect the clip.
// Also the pen and brush as native values, brushes sampled by device
// position from the brush origin.
#pragma once

#include <optional>

#include "host/gdi/dc_state.h"
#include "host/gdi/pixel_rows.h"

namespace host {

class RasterScope {
 public:
  explicit RasterScope(DeviceContext& dc);
  ~RasterScope();
  RasterScope(const RasterScope&) = delete;
  RasterScope& operator=(const RasterScope&) = delete;

  bool Ok() const { return surface_ != nullptr && !clip_.IsEmpty(); }
  DeviceContext& dc() { return dc_; }
  Surface& surface() { return *surface_; }
  const Region& clip() const { return clip_; }
  void SetClip(Region clip) { clip_ = std::move(clip); }
  const ColorFormat& format() const { return format_; }
  POINT origin() const { return dc_.origin; }
  // Device point -> surface point; logical point -> surface point.
  POINT FromDevice(POINT p) const { return POINT{p.x + dc_.origin.x, p.y + dc_.origin.y}; }
  POINT FromLogical(LONG x, LONG y) const { return FromDevice(dc_.ToDevice(x, y)); }
  // A colour value as the native value of this format.
  uint32_t Native(COLORREF color) const;
  uint32_t Read(int x, int y) const { return format_.Encode(surface_->At(x, y)); }
  void Write(int x, int y, uint32_t native) { surface_->At(x, y) = format_.Decode(native); }

  // Calls fn(x, y) for each surface pixel of row y in [x0, x1) inside the clip.
  template <class F>
  void Span(int y, int x0, int x1, F&& fn) {
    if (x1 <= x0) return;
    for (const RECT& r : clip_.Rects()) {
      if (y < r.top || y >= r.bottom) continue;
      int a = x0 > r.left ? x0 : r.left, b = x1 < r.right ? x1 : r.right;
      for (int x = a; x < b; ++x) fn(x, y);
    }
  }
  // Calls fn(x, y) for every pixel of a surface rectangle inside the clip.
  template <class F>
  void Rect(const RECT& rect, F&& fn) {
    for (const RECT& r : clip_.Rects()) {
      RECT c = IntersectRects(r, rect);
      for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) fn(x, y);
    }
  }
  void Plot(int x, int y, int rop2, uint32_t pen);  // one pixel through the clip
  // Sets every pixel of a surface rectangle inside the clip to a native
  // value, a row at a time (the same pixels as Rect with Write).
  void FillRect(const RECT& rect, uint32_t native);
  // Replaces every destination pixel d of a surface rectangle inside the
  // clip by fn(d), fn mapping surface pixel to surface pixel; a row at a
  // time.
  template <class F>
  void MapRect(const RECT& rect, F&& fn) {
    for (const RECT& r : clip_.Rects()) {
      RECT c = IntersectRects(r, rect);
      if (!IsRectEmptyValue(c)) MapPixelRows(*surface_, c, fn);
    }
  }

 private:
  DeviceContext& dc_;
  Surface* surface_ = nullptr;
  Region clip_;
  ColorFormat format_;
  bool dib_ = false;
};

// A brush as native values for one call.  Sample answers false where the
// brush leaves the destination alone (hollow brushes, the gaps of a hatch in
// transparent mode).
class BrushSampler {
 public:
  BrushSampler(RasterScope& raster, const BrushObject* brush);
  bool Hollow() const { return hollow_; }
  bool Sample(int surfaceX, int surfaceY, uint32_t* native) const;
  // True for a solid brush: every sample is `*native`.
  bool Solid(uint32_t* native) const {
    if (!solid_ || hollow_) return false;
    *native = color_;
    return true;
  }

 private:
  const BrushObject* brush_;
  bool hollow_ = false;
  bool solid_ = false;
  bool transparentGaps_ = false;
  uint32_t color_ = 0;
  uint32_t back_ = 0;
  uint32_t text_ = 0;
  POINT origin_{};  // brush origin in surface coordinates
  int hatch_ = 0;
  const ColorFormat* format_ = nullptr;
};

// The pen's colour value after DC_PEN substitution, and its brush likewise.
COLORREF PenColor(const DeviceContext& dc);
const BrushObject* CurrentBrush(const DeviceContext& dc, BrushObject* dcBrushStorage);

}  // namespace host
