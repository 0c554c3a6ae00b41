/*
 * Backs region handles and a DC's clip with Region values. The handle functions take the GDI lock,
 * look the object up and read or replace the Region inside it; a failed lookup gives the
 * function's own error value. A DC keeps its clip as an optional copy in device coordinates, and
 * an absent clip means no restriction. SurfaceClip() is in surface coordinates, so the visibility
 * tests add the DC's origin after mapping and GetClipBox takes it off before converting back.
 * PolygonRegion and EllipseRegion touch no shared state and need no lock.
 */
#include "host/gdi/clip.h"

#include <algorithm>
#include <cmath>

#include "host/gdi/dc_state.h"

namespace host {
namespace {

// Null for a handle that is not a region, which callers test for. They hold the GDI lock for as
// long as they use the result.
std::shared_ptr<RegionObject> Rgn(HRGN h) { return GetGdi<RegionObject>(h); }

HRGN NewRegion(Region r) {
  auto o = std::make_shared<RegionObject>();
  o->region = std::move(r);
  return AddGdiObject(o);
}

// Accepts corners in either order: (10, 5, 2, 8) becomes {2, 5, 10, 8}.
RECT Normalized(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// The DC's current clip, or the whole device when it has none.
Region CurrentClip(const DeviceContext& dc) {
  if (dc.state.clip) return *dc.state.clip;
  // Half the int range on each side, so the width, 0x7FFFFFFE, still fits a signed 32-bit value.
  // The other modes need a real rectangle to cut from.
  RECT big{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};
  return Region(big);
}

// Sorts the corners after the mapping, because a mapping with a flipped axis swaps left and right
// or top and bottom.
RECT LogicalToDevice(const DeviceContext& dc, int l, int t, int r, int b) {
  POINT a = dc.ToDevice(l, t), c = dc.ToDevice(r, b);
  return Normalized(a.x, a.y, c.x, c.y);
}

// The clip calls answer the type of what remains drawable on the surface, not that of the stored
// clip region.
int ClipResult(const DeviceContext& dc) { return RegionType(dc.SurfaceClip()); }

}  // namespace

int RegionType(const Region& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Copies the region out under the lock, so the caller can go on using it after the lock is gone.
bool GetRegionOf(HRGN h, Region* out) {
  GdiLock lock(GdiMutex());
  auto r = Rgn(h);
  if (!r || !out) return false;
  *out = r->region;
  return true;
}

bool SetRegionOf(HRGN h, const Region& region) {
  GdiLock lock(GdiMutex());
  auto r = Rgn(h);
  if (!r) return false;
  r->region = region;
  return true;
}

HRGN CreateRgnFrom(const Region& region) {
  GdiLock lock(GdiMutex());
  return NewRegion(region);
}

// Scans each pixel row at its centre, y + 0.5, sorts the edge crossings by x and turns the inside
// spans into rectangles one pixel high. For the triangle (0,0), (4,0), (0,4), row 0 crosses at x =
// 0 and x = 3.5, which gives pixels 0 to 2. Fewer than three points give an empty region.
Region PolygonRegion(const POINT* pts, int count, int fillMode, const RECT& limit) {
  if (!pts || count < 3) return Region();
  LONG top = pts[0].y, bottom = pts[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min(top, pts[i].y);
    bottom = std::max(bottom, pts[i].y);
  }
  top = std::max(top, limit.top);
  bottom = std::min(bottom, limit.bottom);
  std::vector<RECT> rects;
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  for (LONG y = top; y < bottom; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = pts[i];
      const POINT& b = pts[(i + 1) % count];
      // A horizontal edge crosses no row centre, and its zero height would be the divisor below.
      if (a.y == b.y) continue;
      bool down = b.y > a.y;
      double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      // Vertices are whole numbers and row centres end in .5, so a row never hits a vertex and a
      // closed outline always gives an even number of crossings.
      if (yc < y0 || yc >= y1) continue;
      double x = a.x + (yc - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
      xs.push_back(Cross{x, down ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& p, const Cross& q) { return p.x < q.x; });
    int winding = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      // The sum of edge directions so far. With two nested squares drawn the same way it runs 1,
      // 2, 1, so WINDING fills all three spans, while the other mode takes only spans 0 and 2 and
      // leaves the middle open.
      winding += xs[k].dir;
      bool inside = fillMode == WINDING ? winding != 0 : (k % 2) == 0;
      if (!inside) continue;
      // Pixels whose centres lie in [x0, x1).
      double a = std::max(xs[k].x, double(limit.left)), b = std::min(xs[k + 1].x, double(limit.right));
      if (b <= a) continue;
      // Rounds to the first pixel whose centre is at or past the edge: a span from 2.6 to 4.5
      // gives x0 = 3 and x1 = 4, which is pixel 3 alone.
      LONG x0 = LONG(std::ceil(a - 0.5)), x1 = LONG(std::ceil(b - 0.5));
      if (x1 > x0) rects.push_back(RECT{x0, y, x1, y + 1});
    }
  }
  // The rectangles come in order, top to bottom and left to right; under WINDING two in one row
  // may touch.
  return Region::FromBands(std::move(rects));
}

// Works out the half width of each row at its centre from the ellipse equation. In a 4 x 4 box,
// row 0 has dy = -0.75 and a half width of about 1.32 around x = 2, so pixels 1 and 2 are set.
Region EllipseRegion(const RECT& box, const RECT& limit) {
  RECT b = Normalized(box.left, box.top, box.right, box.bottom);
  // Leaving here for an empty box keeps ry from being zero in the division below.
  if (IsRectEmptyValue(b)) return Region();
  double cx = (double(b.left) + b.right) / 2.0, cy = (double(b.top) + b.bottom) / 2.0;
  double rx = (double(b.right) - b.left) / 2.0, ry = (double(b.bottom) - b.top) / 2.0;
  std::vector<RECT> rects;
  for (LONG y = std::max(b.top, limit.top); y < std::min(b.bottom, limit.bottom); ++y) {
    double dy = (y + 0.5 - cy) / ry;
    if (dy * dy >= 1.0) continue;
    double hw = rx * std::sqrt(1.0 - dy * dy);
    double a = std::max(cx - hw, double(limit.left)), c = std::min(cx + hw, double(limit.right));
    if (c <= a) continue;
    LONG x0 = LONG(std::ceil(a - 0.5)), x1 = LONG(std::ceil(c - 0.5));
    if (x1 > x0) rects.push_back(RECT{x0, y, x1, y + 1});
  }
  return Region::FromBands(std::move(rects));
}

HRGN CreateRectRgn(int l, int t, int r, int b) {
  GdiLock lock(GdiMutex());
  return NewRegion(Region(Normalized(l, t, r, b)));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) return 0;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  GdiLock lock(GdiMutex());
  return NewRegion(EllipseRegion(RECT{l, t, r, b}));
}

// Too few points give no handle at all, whereas PolygonRegion itself would answer an empty region.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 3) return 0;
  GdiLock lock(GdiMutex());
  return NewRegion(PolygonRegion(points, count, fillMode));
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  GdiLock lock(GdiMutex());
  auto rgn = Rgn(h);
  if (!rgn) return FALSE;
  rgn->region = Region(Normalized(l, t, r, b));
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  GdiLock lock(GdiMutex());
  auto d = Rgn(dest), ra = Rgn(a);
  if (!d || !ra) return ERROR;
  // Works on a copy, so dest may be the same object as a or b, and an unknown mode leaves dest as
  // it was. RGN_COPY never looks at b.
  Region result = ra->region;
  if (mode != RGN_COPY) {
    auto rb = Rgn(b);
    if (!rb) return ERROR;
    switch (mode) {
      case RGN_AND: result.Intersect(rb->region); break;
      case RGN_OR: result.Union(rb->region); break;
      case RGN_XOR: result.Xor(rb->region); break;
      case RGN_DIFF: result.Subtract(rb->region); break;
      default: return ERROR;
    }
  }
  d->region = std::move(result);
  return RegionType(d->region);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  GdiLock lock(GdiMutex());
  auto ra = Rgn(a), rb = Rgn(b);
  if (!ra || !rb) return FALSE;
  return ra->region == rb->region ? TRUE : FALSE;
}

int OffsetRgn(HRGN h, int dx, int dy) {
  GdiLock lock(GdiMutex());
  auto r = Rgn(h);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return RegionType(r->region);
}

int GetRgnBox(HRGN h, RECT* out) {
  GdiLock lock(GdiMutex());
  auto r = Rgn(h);
  if (!r || !out) return ERROR;
  *out = r->region.Box();
  return RegionType(r->region);
}

BOOL PtInRegion(HRGN h, int x, int y) {
  GdiLock lock(GdiMutex());
  auto r = Rgn(h);
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* rect) {
  GdiLock lock(GdiMutex());
  auto r = Rgn(h);
  if (!r || !rect) return FALSE;
  return r->region.Intersects(Normalized(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

int SelectClipRgn(HDC hdc, HRGN h) { return ExtSelectClipRgn(hdc, h, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN h, int mode) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return ERROR;
  if (!h) {
    if (mode != RGN_COPY) return ERROR;
    dc->state.clip.reset();
    return ClipResult(*dc);
  }
  auto r = Rgn(h);
  if (!r) return ERROR;
  if (mode == RGN_COPY) {
    // The DC gets its own copy; later changes to the region object do not reach the clip.
    dc->state.clip = r->region;
    return ClipResult(*dc);
  }
  // Without a clip the combination starts from the whole device, so RGN_DIFF then cuts a hole in
  // an otherwise unlimited area.
  Region clip = CurrentClip(*dc);
  switch (mode) {
    case RGN_AND: clip.Intersect(r->region); break;
    case RGN_OR: clip.Union(r->region); break;
    case RGN_XOR: clip.Xor(r->region); break;
    case RGN_DIFF: clip.Subtract(r->region); break;
    default: return ERROR;
  }
  dc->state.clip = std::move(clip);
  return ClipResult(*dc);
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return ERROR;
  Region clip = CurrentClip(*dc);
  // The rectangle is mapped now and stored in device units, so a later change of mapping does not
  // move the clip.
  clip.Intersect(LogicalToDevice(*dc, l, t, r, b));
  dc->state.clip = std::move(clip);
  return ClipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return ERROR;
  Region clip = CurrentClip(*dc);
  clip.Subtract(LogicalToDevice(*dc, l, t, r, b));
  dc->state.clip = std::move(clip);
  return ClipResult(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return ERROR;
  // A DC without a clip stays without one, as there is nothing to move.
  if (dc->state.clip) dc->state.clip->Offset(dx, dy);
  return ClipResult(*dc);
}

int GetClipRgn(HDC hdc, HRGN out) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  auto r = Rgn(out);
  if (!dc || !r) return -1;
  // With no clip set, out keeps its old contents.
  if (!dc->state.clip) return 0;
  r->region = *dc->state.clip;
  return 1;
}

int GetClipBox(HDC hdc, RECT* out) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc || !out) return ERROR;
  Region clip = dc->SurfaceClip();
  RECT box = clip.Box();
  if (clip.IsEmpty()) {
    *out = RECT{};
    return NULLREGION;
  }
  // Goes from surface to device coordinates by removing the origin, then to logical ones.
  POINT a = dc->ToLogical(box.left - dc->origin.x, box.top - dc->origin.y);
  POINT b = dc->ToLogical(box.right - dc->origin.x, box.bottom - dc->origin.y);
  *out = RECT{a.x, a.y, b.x, b.y};
  return RegionType(clip);
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc || !rect) return FALSE;
  RECT d = LogicalToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom);
  d = RECT{d.left + dc->origin.x, d.top + dc->origin.y, d.right + dc->origin.x, d.bottom + dc->origin.y};
  // Any overlap counts; the rectangle need not be wholly visible.
  return dc->SurfaceClip().Intersects(d) ? TRUE : FALSE;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  POINT d = dc->ToDevice(x, y);
  return dc->SurfaceClip().Contains(d.x + dc->origin.x, d.y + dc->origin.y) ? TRUE : FALSE;
}

}  // namespace host
