/*
 * Draws lines, curves, filled shapes, regions and single pixels into the surface behind a device
 * context. Most calls go through Draw, which takes the lock, resolves the device context and hands
 * a RasterScope to a lambda; that lambda turns logical points into surface pixels before it draws.
 * Interiors are regions painted by FillWithBrush. Outlines are walked by PenWalker, which collects
 * marks in a PenMask and changes the surface when Apply is called, so Apply has to follow the last
 * point. Shapes with both parts fill first and apply the pen afterwards, which puts the outline on
 * top. Where RowFastPaths allows it, whole rows are written at once in place of pixel by pixel.
 */
#include "host/gdi/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/raster.h"
#include "host/gdi/rop.h"
#include "host/gdi/syscolor.h"

namespace host {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Scan conversion stops a margin beyond the clip box, so a cut edge never
// counts as an outline inside it.
RECT ScanLimit(const RasterScope& r) {
  RECT b = r.clip().Box();
  return RECT{b.left - 64, b.top - 64, b.right + 64, b.bottom + 64};
}

// Converts two opposite logical corners and sorts the results, so swapped arguments or a mirrored
// mapping still give left <= right and top <= bottom. Corners landing on (30,5) and (10,20) become
// {10,5,30,20}. The result is empty when both corners share a column or a row, and callers test
// for that where it matters.
RECT NormRect(const RasterScope& r, int l, int t, int rt, int b) {
  POINT a = r.FromLogical(l, t), c = r.FromLogical(rt, b);
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// Pixels a pen covers in one call, each drawn once: 1 the pen colour, 2 the
// background colour of a dashed pen's gaps in opaque mode.
class PenMask {
 public:
  // Memory is needed just for the part of the bounds inside the clip box. With nothing in common,
  // bounds_ is the zero rectangle: Mark then rejects every point before it indexes marks_, and
  // Apply returns at once.
  PenMask(RasterScope& raster, RECT bounds) : raster_(raster) {
    bounds_ = IntersectRects(bounds, raster.clip().Box());
    if (!IsRectEmptyValue(bounds_))
      marks_.assign(size_t(bounds_.right - bounds_.left) * size_t(bounds_.bottom - bounds_.top), 0);
  }
  void Mark(int x, int y, uint8_t v) {
    if (x < bounds_.left || y < bounds_.top || x >= bounds_.right || y >= bounds_.bottom) return;
    uint8_t& m = marks_[size_t(y - bounds_.top) * size_t(bounds_.right - bounds_.left) + size_t(x - bounds_.left)];
    // Pen colour wins over gap colour whichever comes first, so where a dash crosses an earlier
    // gap, or a gap an earlier dash, the pixel ends up as 1.
    if (m != 1) m = v;
  }
  RECT Bounds() const { return bounds_; }
  // Combines each marked pixel with the surface once, however often it was marked. Without this
  // step between walking and drawing, an R2_XORPEN line that crosses itself would restore the old
  // pixel at the crossing. Calling it twice combines twice.
  void Apply(int rop2, uint32_t pen, uint32_t back) {
    if (marks_.empty()) return;
    uint32_t mask = raster_.format().Mask();
    if (RowFastPaths()) {
      // Each row of each clip rectangle once; the two marks' results are
      // known ahead for a copying pen, remembered for the others.
      const ColorFormat& f = raster_.format();
      bool copy = rop2 == R2_COPYPEN;
      // Pens and raster operations work on native values while the surface rows hold decoded ones,
      // so results pass through Decode, and a destination passes through Encode before it is
      // combined.
      uint32_t penPixel = f.Decode(pen & mask), backPixel = f.Decode(back & mask);
      int width = bounds_.right - bounds_.left;
      // The rectangles of a region do not overlap, so a pixel is reached through one of them at
      // most, as operations that read the destination need.
      for (const RECT& c : raster_.clip().Rects()) {
        RECT part = IntersectRects(c, bounds_);
        for (int y = part.top; y < part.bottom; ++y) {
          const uint8_t* marks = &marks_[size_t(y - bounds_.top) * size_t(width)];
          uint32_t* out = raster_.surface().Row(y);
          for (int x = part.left; x < part.right; ++x) {
            uint8_t m = marks[x - bounds_.left];
            if (!m) continue;
            if (copy) out[x] = m == 1 ? penPixel : backPixel;
            else out[x] = f.Decode(ApplyRop2(rop2, m == 1 ? pen : back, f.Encode(out[x])) & mask);
          }
        }
      }
      return;
    }
    raster_.Rect(bounds_, [&](int x, int y) {
      uint8_t m = marks_[size_t(y - bounds_.top) * size_t(bounds_.right - bounds_.left) + size_t(x - bounds_.left)];
      if (!m) return;
      uint32_t src = m == 1 ? pen : back;
      raster_.Write(x, y, ApplyRop2(rop2, src, raster_.Read(x, y)) & mask);
    });
  }

 private:
  RasterScope& raster_;
  RECT bounds_{};
  std::vector<uint8_t> marks_;
};

// Walks lines pixel by pixel with the pen's width and dash pattern; the
// pattern runs on across the segments of one call.
class PenWalker {
 public:
  // The bounds must cover every point that will be walked, without the pen width, which Inflate
  // adds. Marks beyond them are dropped silently.
  PenWalker(RasterScope& raster, const LOGPEN& pen, RECT bounds)
      : mask_(raster, Inflate(bounds, pen.lopnWidth.x)), width_(pen.lopnWidth.x < 1 ? 1 : pen.lopnWidth.x) {
    UINT style = pen.lopnStyle & PS_STYLE_MASK;
    null_ = style == PS_NULL;
    // Dash tables hold lengths in pixels, drawn and gap in turn, starting with a drawn run:
    // PS_DASHDOT is 9 drawn, 6 gap, 3 drawn, 6 gap. Each table needs an even number of entries,
    // because Point tells the two kinds apart by the parity of the index and wraps at the end.
    // Wider pens get no table and are solid.
    if (width_ == 1) {
      switch (style) {
        case PS_DASH: dashes_ = {18, 6}; break;
        case PS_DOT: dashes_ = {3, 3}; break;
        case PS_DASHDOT: dashes_ = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: dashes_ = {9, 3, 3, 3, 3, 3}; break;
        default: break;
      }
    }
    opaqueGaps_ = raster.dc().state.bkMode == OPAQUE;
  }
  bool Null() const { return null_; }
  // Takes one step in the dash pattern for each call, also for points outside the mask, so
  // clipping does not shift the dashes. The state is read before it advances: with {3,3}, points 0
  // to 2 are drawn, 3 to 5 are gap and 6 is drawn again.
  void Point(int x, int y) {
    uint8_t v = 1;
    if (!dashes_.empty()) {
      bool on = (dashIndex_ % 2) == 0;
      if (++dashPos_ >= dashes_[dashIndex_]) {
        dashPos_ = 0;
        dashIndex_ = (dashIndex_ + 1) % dashes_.size();
      }
      if (!on) {
        // In transparent mode a gap leaves no mark, so the surface keeps its pixel there.
        if (!opaqueGaps_) return;
        v = 2;
      }
    }
    if (width_ == 1) {
      mask_.Mark(x, y, v);
      return;
    }
    // The division truncates towards zero, so an even pen reaches one pixel further right and
    // down: width 3 covers offsets -1 to 1, width 4 covers -1 to 2. LineBySpans uses the same
    // formula and has to stay in step.
    int lo = -(width_ - 1) / 2;
    for (int dy = lo; dy < lo + width_; ++dy)
      for (int dx = lo; dx < lo + width_; ++dx) mask_.Mark(x + dx, y + dy, v);
  }
  // Bresenham walk in which one step may move along both axes. From (0,0) to (4,2) it marks (0,0),
  // (1,1), (2,1) and (3,2), and (4,2) too if includeLast is set. Leaving out the end lets the next
  // segment start there without the shared point using up two steps of the dash pattern. A line of
  // zero length marks nothing unless includeLast is set.
  void Line(POINT a, POINT b, bool includeLast) {
    if (null_) return;
    // Far-reaching lines are first cut to the area that can be drawn.
    if (std::max(std::abs(long(b.x) - a.x), std::abs(long(b.y) - a.y)) > 16384 && !ClipLine(&a, &b)) return;
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    while (true) {
      bool last = x == b.x && y == b.y;
      if (last && !includeLast) break;
      Point(x, y);
      if (last) break;
      // e2 is taken before either test, so both decisions rest on the same error value although
      // the first may change err.
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }
  void Apply(RasterScope& raster) {
    if (null_) return;
    const DeviceContext& dc = raster.dc();
    mask_.Apply(dc.state.rop2, raster.Native(PenColor(dc)), raster.Native(dc.state.bkColor));
  }
  // Liang-Barsky against the mask bounds widened by the pen.
  bool ClipLine(POINT* a, POINT* b) const {
    // The line is a + t * (b - a), with t0 the latest entry into the box and t1 the earliest exit.
    // For (0,0) to (40000,0) and a widened box from -1000 to 1000, the left edge gives t = -0.025,
    // which leaves t0 at 0, and the right edge gives t1 = 0.025, so b becomes (1000,0).
    RECT box = mask_.Bounds();
    double x0 = a->x, y0 = a->y, dx = double(b->x) - a->x, dy = double(b->y) - a->y;
    double t0 = 0, t1 = 1;
    double p[4] = {-dx, dx, -dy, dy};
    double q[4] = {x0 - (box.left - width_), (box.right + width_) - x0, y0 - (box.top - width_),
                   (box.bottom + width_) - y0};
    for (int i = 0; i < 4; ++i) {
      // The line runs parallel to this edge: it is wholly outside when q is negative, and
      // otherwise the edge puts no limit on t.
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      double t = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
    *b = POINT{LONG(std::lround(x0 + t1 * dx)), LONG(std::lround(y0 + t1 * dy))};
    *a = POINT{LONG(std::lround(x0 + t0 * dx)), LONG(std::lround(y0 + t0 * dy))};
    return true;
  }
  // Static and given the raw width, because it runs while mask_ is being built, before width_ has
  // its value. The margin is at least one pixel even for widths of 0 or less.
  static RECT Inflate(RECT r, int w) {
    int m = w > 1 ? w : 1;
    return RECT{r.left - m, r.top - m, r.right + m + 1, r.bottom + m + 1};
  }

 private:
  // Declared before width_ and so initialised first; the constructor's arguments for it must not
  // read other members.
  PenMask mask_;
  int width_;
  bool null_ = false;
  bool opaqueGaps_ = false;
  std::vector<int> dashes_;
  // Position in the dash pattern, kept between calls of Line and Point, which is what carries the
  // pattern round corners.
  size_t dashIndex_ = 0;
  int dashPos_ = 0;
};

// A line of a pen without dashes drawn a row at a time, where its pixels
// are rectangles: those PenWalker marks (every point but the last, each
// once), for a line one pixel wide in runs along its rows, for a wider
// horizontal or vertical one as the rectangle the pen's squares cover.
// False, drawing nothing, for the other lines.
bool LineBySpans(RasterScope& raster, const LOGPEN& logPen, POINT a, POINT b) {
  const UINT style = logPen.lopnStyle & PS_STYLE_MASK;
  const int width = logPen.lopnWidth.x < 1 ? 1 : logPen.lopnWidth.x;
  // True means the line is dealt with, and a null pen has nothing to draw; false here would send
  // the caller through the slower walk.
  if (style == PS_NULL) return true;
  if (width == 1 && (style == PS_DASH || style == PS_DOT || style == PS_DASHDOT || style == PS_DASHDOTDOT))
    return false;
  // The squares of a wide pen along a slanted line overlap and do not form one rectangle, so that
  // case needs the mask.
  if (width > 1 && a.x != b.x && a.y != b.y) return false;
  // Longer lines go to PenWalker, which cuts them to the drawable area before walking.
  if (std::max(std::abs(long(b.x) - a.x), std::abs(long(b.y) - a.y)) > 16384) return false;
  const DeviceContext& dc = raster.dc();
  const int rop2 = dc.state.rop2;
  const ColorFormat& f = raster.format();
  const uint32_t mask = f.Mask();
  const uint32_t pen = raster.Native(PenColor(dc));
  // Draws straight to the surface with no mask in between, so the boxes passed for one line must
  // not overlap; otherwise an operation that reads the destination would act twice on a pixel.
  auto fill = [&](const RECT& box) {
    if (rop2 == R2_COPYPEN) raster.FillRect(box, pen & mask);
    else raster.MapRect(box, [&](uint32_t d) { return f.Decode(ApplyRop2(rop2, pen, f.Encode(d)) & mask); });
  };
  if (a.x == b.x && a.y == b.y) return true;  // only the last point, which is not drawn
  if (width == 1 && a.x != b.x && a.y != b.y) {
    // PenWalker's walk, its points gathered into runs of one row.
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    int runStart = x, runEnd = x;  // the run of row y so far, both ends drawn
    // Runs may go leftwards, hence min and max. The lambda reads y by reference, so it must run
    // before y moves on to the next row.
    auto flush = [&] { fill(RECT{std::min(runStart, runEnd), y, std::max(runStart, runEnd) + 1, y + 1}); };
    while (true) {
      int e2 = 2 * err;
      int nx = x, ny = y;
      if (e2 >= dy) {
        err += dy;
        nx += sx;
      }
      if (e2 <= dx) {
        err += dx;
        ny += sy;
      }
      const bool last = nx == b.x && ny == b.y;
      // The step entered a new row: the finished run is drawn at the old y and the new run starts
      // at nx. For (0,0) to (4,2) the runs are x 0 in row 0, x 1 to 2 in row 1 and x 3 in row 2.
      if (ny != y) {
        flush();
        runStart = nx;
      }
      x = nx;
      y = ny;
      if (last) {
        // The end point itself is left out, so the run stops one step short of it. If the run
        // starts at the end point, this row holds nothing else and nothing is drawn.
        if (runStart != x) {
          runEnd = x - sx;
          flush();
        }
        return true;
      }
      runEnd = x;
    }
  }
  // The points of the line without its last.
  LONG x0 = a.x, x1 = a.x, y0 = a.y, y1 = a.y;
  // Both ends are inclusive here, and the dropped point depends on the direction: from 2 to 5
  // gives x 2 to 4, from 5 to 2 gives x 3 to 5.
  if (a.y == b.y) {
    x0 = b.x > a.x ? a.x : b.x + 1;
    x1 = b.x > a.x ? b.x - 1 : a.x;
  } else {
    y0 = b.y > a.y ? a.y : b.y + 1;
    y1 = b.y > a.y ? b.y - 1 : a.y;
  }
  const int lo = -(width - 1) / 2;
  // Sweeps the pen's square over the points: x 2 to 4 in row y with width 3 has lo = -1 and fills
  // {1, y-1, 6, y+2}.
  fill(RECT{x0 + lo, y0 + lo, x1 + lo + width, y1 + lo + width});
  return true;
}

// Right and bottom are exclusive, hence the + 1, so a single point gives a box of one pixel. Reads
// pts[0] unconditionally; n must be at least 1.
RECT BoundsOf(const POINT* pts, int n) {
  RECT b{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
  for (int i = 1; i < n; ++i) {
    b.left = std::min(b.left, pts[i].x);
    b.top = std::min(b.top, pts[i].y);
    b.right = std::max(b.right, pts[i].x + 1);
    b.bottom = std::max(b.bottom, pts[i].y + 1);
  }
  return b;
}

// Fills a region (surface coordinates) with a brush under a binary operation.
void FillWithBrush(RasterScope& raster, const Region& area, const BrushObject* brush, int rop2) {
  BrushSampler sampler(raster, brush);
  if (sampler.Hollow()) return;
  Region target = area;
  // Clipping happens here, because the loops below write straight to the surface coordinates they
  // are given. Callers may pass areas that reach outside the clip.
  target.Intersect(raster.clip());
  uint32_t mask = raster.format().Mask();
  uint32_t solid = 0;
  if (RowFastPaths() && sampler.Solid(&solid)) {
    // Every pixel takes the same colour: whole rows at once.
    const ColorFormat& f = raster.format();
    for (const RECT& r : target.Rects()) {
      if (rop2 == R2_COPYPEN) FillPixelRows(raster.surface(), r, f.Decode(solid));
      else
        MapPixelRows(raster.surface(), r,
                     [&](uint32_t d) { return f.Decode(ApplyRop2(rop2, solid, f.Encode(d)) & mask); });
    }
    return;
  }
  for (const RECT& r : target.Rects())
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t v;
        // A false result means the brush has no colour for this pixel, which then keeps its value.
        if (!sampler.Sample(x, y, &v)) continue;
        raster.Write(x, y, rop2 == R2_COPYPEN ? v : ApplyRop2(rop2, v, raster.Read(x, y)) & mask);
      }
}

// The pixels of a region whose four neighbours all lie inside it.
Region Interior(const Region& region) {
  // Moving the region by one pixel and intersecting keeps a pixel only if the neighbour on that
  // side belongs to the region; four moves test all four sides. {0,0,4,3} leaves {1,1,3,2}, and a
  // shape at most two pixels wide or high leaves nothing.
  Region inner = region;
  const int moves[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& m : moves) {
    Region moved = region;
    moved.Offset(m[0], m[1]);
    inner.Intersect(moved);
  }
  return inner;
}

// The pixels of a region that touch its outside.
std::vector<POINT> Boundary(const Region& region) {
  // The points come out rectangle by rectangle and row by row, not in order along the outline.
  Region edge = region;
  edge.Subtract(Interior(region));
  std::vector<POINT> out;
  for (const RECT& r : edge.Rects())
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(POINT{x, y});
  return out;
}

// Draws a closed shape given as a region: interior with the brush, boundary
// with the pen.
void DrawRegionShape(RasterScope& raster, const Region& shape) {
  DeviceContext& dc = raster.dc();
  const LOGPEN& pen = dc.state.pen.object->pen;
  PenWalker walker(raster, pen, shape.Box());
  std::vector<POINT> edge;
  if (!walker.Null()) edge = Boundary(shape);
  // With a visible pen the brush stays off the boundary, so a mixing operation does not combine
  // brush and a one pixel pen on the same pixel. A null pen draws no boundary, and the brush takes
  // the whole shape.
  Region interior = walker.Null() ? shape : Interior(shape);
  BrushObject storage;
  FillWithBrush(raster, interior, CurrentBrush(dc, &storage), dc.state.rop2);
  for (const POINT& p : edge) walker.Point(p.x, p.y);
  walker.Apply(raster);
}

// A return inside fn leaves just the lambda, so an empty shape still reports TRUE, as does a
// raster that is not Ok. FALSE means an unknown device context or one without a pen. Several
// callers already hold the lock when they get here, so the mutex must let its owner take it again.
template <class F>
BOOL Draw(HDC hdc, F&& fn) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  if (!dc->state.pen.object) return FALSE;
  RasterScope raster(*dc);
  if (raster.Ok()) fn(raster, *dc);
  return TRUE;
}

// Values 1 to kSysColorCount are read as colours, so 6 gives the brush of system colour 5, and
// real brush handles must lie outside that range. Zero passes through unchanged.
HBRUSH BrushFromArgument(HBRUSH brush) {
  // (HBRUSH)(COLOR_xxx + 1) names a system colour.
  if (brush > 0 && brush <= HBRUSH(kSysColorCount)) return GetSysColorBrush(int(brush) - 1);
  return brush;
}

}  // namespace

// The end pixel is not drawn, so a following LineTo starts on it without covering it twice. The
// current position moves after drawing, which needs the old one, and stays put if Draw fails.
BOOL LineTo(HDC hdc, int x, int y) {
  return Draw(hdc, [&](RasterScope& r, DeviceContext& dc) {
    POINT a = r.FromLogical(dc.state.curPos.x, dc.state.curPos.y), b = r.FromLogical(x, y);
    if (RowFastPaths() && LineBySpans(r, dc.state.pen.object->pen, a, b)) return;
    POINT pts[2] = {a, b};
    PenWalker walker(r, dc.state.pen.object->pen, BoundsOf(pts, 2));
    walker.Line(a, b, false);
    walker.Apply(r);
  }) && MoveToEx(hdc, x, y, nullptr);
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return Draw(hdc, [&](RasterScope& r, DeviceContext&) {
    std::vector<POINT> s(size_t(count), POINT{});
    for (int i = 0; i < count; ++i) s[size_t(i)] = r.FromLogical(points[i].x, points[i].y);
    // One walker serves all segments: dashes run on through the corners, and pixels shared by
    // segments are combined once. The last point of the whole line stays undrawn.
    PenWalker walker(r, r.dc().state.pen.object->pen, BoundsOf(s.data(), count));
    for (int i = 0; i + 1 < count; ++i) {
      walker.Line(s[size_t(i)], s[size_t(i + 1)], false);
    }
    walker.Apply(r);
  });
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  if (!points || count == 0) return FALSE;
  POINT start;
  if (!GetCurrentPositionEx(hdc, &start)) return FALSE;
  // The current position becomes the first point, so a single given point is enough for Polyline's
  // minimum of two. The position moves to the last point when drawing succeeded.
  std::vector<POINT> all{start};
  all.insert(all.end(), points, points + count);
  BOOL ok = Polyline(hdc, all.data(), int(all.size()));
  if (ok) MoveToEx(hdc, all.back().x, all.back().y, nullptr);
  return ok;
}

BOOL Rectangle(HDC hdc, int l, int t, int rt, int b) {
  return Draw(hdc, [&](RasterScope& r, DeviceContext& dc) {
    RECT box = NormRect(r, l, t, rt, b);
    if (IsRectEmptyValue(box)) return;
    const LOGPEN& pen = dc.state.pen.object->pen;
    BrushObject storage;
    bool nullPen = (pen.lopnStyle & PS_STYLE_MASK) == PS_NULL;
    // Right and bottom are exclusive. For a box {0,0,10,6} the pen runs through (0,0) and (9,5)
    // and the brush fills {1,1,9,5}; with a null pen the brush fills {0,0,9,5}, one column and one
    // row short of the box.
    RECT inner = nullPen ? RECT{box.left, box.top, box.right - 1, box.bottom - 1}
                         : RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    if (!IsRectEmptyValue(inner)) FillWithBrush(r, Region(inner), CurrentBrush(dc, &storage), dc.state.rop2);
    if (nullPen) return;
    PenWalker walker(r, pen, box);
    POINT c[4] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                  {box.left, box.bottom - 1}};
    for (int i = 0; i < 4; ++i) walker.Line(c[i], c[(i + 1) % 4], false);
    // In a box of one pixel all four sides have zero length and mark nothing, so this line with
    // its last point marks it. In longer thin boxes it repeats marks, which the mask absorbs.
    if (box.right - box.left == 1 || box.bottom - box.top == 1) walker.Line(c[0], c[2], true);
    walker.Apply(r);
  });
}

BOOL Ellipse(HDC hdc, int l, int t, int rt, int b) {
  return Draw(hdc, [&](RasterScope& r, DeviceContext&) {
    RECT box = NormRect(r, l, t, rt, b);
    DrawRegionShape(r, EllipseRegion(box, ScanLimit(r)));
  });
}

BOOL RoundRect(HDC hdc, int l, int t, int rt, int b, int ew, int eh) {
  return Draw(hdc, [&](RasterScope& r, DeviceContext&) {
    RECT box = NormRect(r, l, t, rt, b);
    if (IsRectEmptyValue(box)) return;
    // The corner ellipse ignores signs and is held to the box size, so corners cannot reach past
    // the opposite side: sizes 20 and 60 in a box of 100 by 40 give w = 20 and h = 40.
    int w = std::min<int>(std::abs(ew), box.right - box.left), h = std::min<int>(std::abs(eh), box.bottom - box.top);
    Region shape;
    // Two crossing strips cover everything but the four corners, and the ellipses then round those
    // off. Joining all parts into one region first gives a single outline with no inner edges.
    shape.Union(RECT{box.left + w / 2, box.top, box.right - w / 2, box.bottom});
    shape.Union(RECT{box.left, box.top + h / 2, box.right, box.bottom - h / 2});
    shape.Union(EllipseRegion(RECT{box.left, box.top, box.left + w, box.top + h}, ScanLimit(r)));
    shape.Union(EllipseRegion(RECT{box.right - w, box.top, box.right, box.top + h}, ScanLimit(r)));
    shape.Union(EllipseRegion(RECT{box.left, box.bottom - h, box.left + w, box.bottom}, ScanLimit(r)));
    shape.Union(EllipseRegion(RECT{box.right - w, box.bottom - h, box.right, box.bottom}, ScanLimit(r)));
    DrawRegionShape(r, shape);
  });
}

BOOL Arc(HDC hdc, int l, int t, int rt, int b, int xs, int ys, int xe, int ye) {
  return Draw(hdc, [&](RasterScope& r, DeviceContext& dc) {
    RECT box = NormRect(r, l, t, rt, b);
    if (IsRectEmptyValue(box)) return;
    double cx = (double(box.left) + box.right) / 2.0, cy = (double(box.top) + box.bottom) / 2.0;
    POINT s = r.FromLogical(xs, ys), e = r.FromLogical(xe, ye);
    // Angle round the box centre from 0 up to 2 pi, anticlockwise on screen; y is negated because
    // surface rows count downwards.
    auto angle = [&](double x, double y) {
      double a = std::atan2(-(y - cy), x - cx);
      return a < 0 ? a + 2 * kPi : a;
    };
    double a0 = angle(s.x, s.y), a1 = angle(e.x, e.y);
    double span = a1 - a0;
    // The arc runs anticlockwise from start to end, through angle 0 if need be: from 270 to 90
    // degrees the difference of -180 becomes 180. Equal angles become a full turn, so the whole
    // ellipse is drawn.
    if (span <= 0) span += 2 * kPi;
    PenWalker walker(r, dc.state.pen.object->pen, box);
    for (const POINT& p : Boundary(EllipseRegion(box, ScanLimit(r)))) {
      // Measured from the start angle at the pixel's centre and brought back above zero, so one
      // comparison with span is enough even when the arc passes angle 0.
      double a = angle(p.x + 0.5, p.y + 0.5) - a0;
      if (a < 0) a += 2 * kPi;
      if (a <= span) walker.Point(p.x, p.y);
    }
    walker.Apply(r);
  });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  return Draw(hdc, [&](RasterScope& r, DeviceContext& dc) {
    std::vector<POINT> s(size_t(count), POINT{});
    for (int i = 0; i < count; ++i) s[size_t(i)] = r.FromLogical(points[i].x, points[i].y);
    BrushObject storage;
    FillWithBrush(r, PolygonRegion(s.data(), count, dc.state.polyFillMode, ScanLimit(r)), CurrentBrush(dc, &storage),
                  dc.state.rop2);
    PenWalker walker(r, dc.state.pen.object->pen, BoundsOf(s.data(), count));
    // The modulo adds the closing edge from the last point back to the first. Each edge omits its
    // end, which the next edge starts with, so the corners take one dash step each.
    for (int i = 0; i < count; ++i) walker.Line(s[size_t(i)], s[size_t((i + 1) % count)], false);
    walker.Apply(r);
  });
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons) {
  if (!points || !counts || polygons <= 0) return FALSE;
  return Draw(hdc, [&](RasterScope& r, DeviceContext& dc) {
    Region fill;
    std::vector<std::vector<POINT>> all;
    const POINT* p = points;
    for (int k = 0; k < polygons; ++k) {
      // Polygons are all gathered before drawing starts, so one with fewer than two points ends
      // the call with the surface untouched.
      if (counts[k] < 2) return;
      std::vector<POINT> s;
      for (int i = 0; i < counts[k]; ++i) s.push_back(r.FromLogical(p[i].x, p[i].y));
      p += counts[k];
      all.push_back(std::move(s));
    }
    // Both fill modes over all polygons together: scan them as one edge set.
    std::vector<POINT> joined;
    for (auto& s : all) {
      // Each polygon is scanned on its own and the results are combined. With ALTERNATE, Xor
      // leaves out pixels covered by two polygons, so an inner ring makes a hole; otherwise Union
      // keeps them.
      Region one = PolygonRegion(s.data(), int(s.size()), dc.state.polyFillMode, ScanLimit(r));
      if (dc.state.polyFillMode == ALTERNATE) fill.Xor(one);
      else fill.Union(one);
    }
    BrushObject storage;
    FillWithBrush(r, fill, CurrentBrush(dc, &storage), dc.state.rop2);
    RECT bounds = fill.Box();
    // The filled area alone is too small for the mask: outlines also lie on the vertices' last row
    // and column, and around polygons whose fill is empty or cancelled out.
    for (auto& s : all) bounds = UnionRects(bounds, BoundsOf(s.data(), int(s.size())));
    PenWalker walker(r, dc.state.pen.object->pen, bounds);
    for (auto& s : all)
      for (size_t i = 0; i < s.size(); ++i) walker.Line(s[i], s[(i + 1) % s.size()], false);
    walker.Apply(r);
  });
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
  if (!rect) return 0;
  hbrush = BrushFromArgument(hbrush);
  GdiLock lock(GdiMutex());
  auto brush = GetGdi<BrushObject>(hbrush);
  if (!brush) return 0;
  return Draw(hdc, [&](RasterScope& r, DeviceContext&) {
    RECT box = NormRect(r, rect->left, rect->top, rect->right, rect->bottom);
    // Tested on the logical rectangle, because NormRect would turn a reversed one such as
    // {10,0,5,8} into a fillable {5,0,10,8}.
    if (rect->right <= rect->left || rect->bottom <= rect->top) return;
    FillWithBrush(r, Region(box), brush.get(), R2_COPYPEN);
  });
}

// ENTRY POINT: FillRect over many rectangles, for the editors that draw
// hundreds of small boxes in one colour (the miniatures of Launch boxes):
// the lock, the device context, the clip and the brush are resolved once.
int FillRects(HDC hdc, const RECT* rects, int count, HBRUSH hbrush) {
  if (!rects || count <= 0) return 0;
  hbrush = BrushFromArgument(hbrush);
  GdiLock lock(GdiMutex());
  auto brush = GetGdi<BrushObject>(hbrush);
  if (!brush) return 0;
  return Draw(hdc, [&](RasterScope& r, DeviceContext&) {
    BrushSampler sampler(r, brush.get());
    uint32_t solid = 0;
    // A brush of one colour is turned into a surface pixel once for all rectangles; other brushes
    // go through FillWithBrush for each box, which sets up its own sampler.
    const bool rows = RowFastPaths() && sampler.Solid(&solid);
    const uint32_t pixel = rows ? r.format().Decode(solid) : 0;
    for (int i = 0; i < count; ++i) {
      const RECT& q = rects[i];
      if (q.right <= q.left || q.bottom <= q.top) continue;
      const RECT box = NormRect(r, q.left, q.top, q.right, q.bottom);
      if (!rows) {
        FillWithBrush(r, Region(box), brush.get(), R2_COPYPEN);
        continue;
      }
      for (const RECT& c : r.clip().Rects()) {
        const RECT part = IntersectRects(c, box);
        if (!IsRectEmptyValue(part)) FillPixelRows(r.surface(), part, pixel);
      }
    }
  });
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
  if (!rect) return 0;
  hbrush = BrushFromArgument(hbrush);
  GdiLock lock(GdiMutex());
  auto brush = GetGdi<BrushObject>(hbrush);
  if (!brush) return 0;
  return Draw(hdc, [&](RasterScope& r, DeviceContext&) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) return;
    RECT box = NormRect(r, rect->left, rect->top, rect->right, rect->bottom);
    Region frame(box);
    // Takes away the box shrunk by one pixel on each side: a box of 10 by 6 loses 8 by 4 and
    // leaves a ring of 28 pixels.
    frame.Subtract(RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
    FillWithBrush(r, frame, brush.get(), R2_COPYPEN);
  });
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return Draw(hdc, [&](RasterScope& r, DeviceContext&) {
    RECT box = NormRect(r, rect->left, rect->top, rect->right, rect->bottom);
    // The complement sets bits above the format's depth as well, and the mask removes them.
    // Inverting native values this way is its own reverse, so a second call restores the pixels.
    // Reversed rectangles are inverted too, since NormRect sorts the corners and nothing rejects
    // them earlier.
    uint32_t mask = r.format().Mask();
    if (RowFastPaths()) {
      const ColorFormat& f = r.format();
      r.MapRect(box, [&](uint32_t d) { return f.Decode(~f.Encode(d) & mask); });
      return;
    }
    r.Rect(box, [&](int x, int y) { r.Write(x, y, ~r.Read(x, y) & mask); });
  });
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  return Draw(hdc, [&](RasterScope& r, DeviceContext&) {
    if (rect->right <= rect->left || rect->bottom <= rect->top) return;
    RECT box = NormRect(r, rect->left, rect->top, rect->right, rect->bottom);
    Region frame(box);
    frame.Subtract(RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
    // The loop below writes to the coordinates directly, so the frame must be cut to the clip
    // first.
    frame.Intersect(r.clip());
    uint32_t mask = r.format().Mask();
    // The pattern of every second pixel is counted from the origin, not from the rectangle or the
    // surface, so it moves along with the origin. The same call repeated inverts the same pixels
    // and removes the frame.
    POINT o = r.origin();
    for (const RECT& f : frame.Rects())
      for (int y = f.top; y < f.bottom; ++y)
        for (int x = f.left; x < f.right; ++x)
          if (((x - o.x) + (y - o.y)) % 2 == 0) r.Write(x, y, ~r.Read(x, y) & mask);
  });
}

namespace {
// Looks the region up, moves the local one to where logical (0,0) falls on the surface and passes
// it on. It is shifted without scaling and is not yet clipped, so fn has to clip it.
BOOL WithRegion(HDC hdc, HRGN hrgn, auto&& fn) {
  GdiLock lock(GdiMutex());
  Region region;
  if (!GetRegionOf(hrgn, &region)) return FALSE;
  return Draw(hdc, [&](RasterScope& r, DeviceContext& dc) {
    // Region coordinates are logical.
    POINT o = r.FromLogical(0, 0);
    region.Offset(o.x, o.y);
    fn(r, dc, region);
  });
}
}  // namespace

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbrush) {
  // Held from the brush lookup to the end of the drawing; WithRegion and Draw take the same lock
  // again inside.
  GdiLock lock(GdiMutex());
  auto brush = GetGdi<BrushObject>(BrushFromArgument(hbrush));
  if (!brush) return FALSE;
  return WithRegion(hdc, hrgn, [&](RasterScope& r, DeviceContext&, const Region& rg) {
    FillWithBrush(r, rg, brush.get(), R2_COPYPEN);
  });
}

BOOL PaintRgn(HDC hdc, HRGN hrgn) {
  return WithRegion(hdc, hrgn, [&](RasterScope& r, DeviceContext& dc, const Region& rg) {
    BrushObject storage;
    FillWithBrush(r, rg, CurrentBrush(dc, &storage), R2_COPYPEN);
  });
}

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbrush, int width, int height) {
  GdiLock lock(GdiMutex());
  auto brush = GetGdi<BrushObject>(BrushFromArgument(hbrush));
  if (!brush || width < 1 || height < 1) return FALSE;
  return WithRegion(hdc, hrgn, [&](RasterScope& r, DeviceContext&, const Region& rg) {
    // The frame: the region less the region shrunk by width and height.
    Region inner = rg;
    // Every distance is tested, not just the outermost, since a gap narrower than width would
    // otherwise be stepped over. For {0,0,10,10} with width 2 and height 1, the two loops leave
    // {2,1,8,9} as the inside.
    for (int dx = -width; dx <= width; ++dx) {
      Region moved = rg;
      moved.Offset(dx, 0);
      inner.Intersect(moved);
    }
    for (int dy = -height; dy <= height; ++dy) {
      Region moved = rg;
      moved.Offset(0, dy);
      inner.Intersect(moved);
    }
    Region frame = rg;
    frame.Subtract(inner);
    FillWithBrush(r, frame, brush.get(), R2_COPYPEN);
  });
}

BOOL InvertRgn(HDC hdc, HRGN hrgn) {
  return WithRegion(hdc, hrgn, [&](RasterScope& r, DeviceContext&, const Region& rg) {
    Region area = rg;
    // Both branches write without a clip test of their own. The resulting rectangles do not
    // overlap, so no pixel is inverted twice and thereby restored.
    area.Intersect(r.clip());
    uint32_t mask = r.format().Mask();
    if (RowFastPaths()) {
      const ColorFormat& f = r.format();
      for (const RECT& box : area.Rects())
        MapPixelRows(r.surface(), box, [&](uint32_t d) { return f.Decode(~f.Encode(d) & mask); });
      return;
    }
    for (const RECT& box : area.Rects())
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) r.Write(x, y, ~r.Read(x, y) & mask);
  });
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return CLR_INVALID;
  RasterScope r(*dc);
  POINT p = r.FromLogical(x, y);
  // A surface that cannot be drawn on and a point outside the clip give the same result as an
  // unknown device context.
  if (!r.Ok() || !r.clip().Contains(p.x, p.y)) return CLR_INVALID;
  uint32_t native = r.Native(color);
  r.Write(p.x, p.y, native);
  // Returns the colour as the surface format holds it, which can differ from the one asked for
  // when the format has fewer colours.
  return ColorrefFromPixel(r.format().Decode(native));
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  GdiLock lock(GdiMutex());
  auto dc = LookupDc(hdc);
  if (!dc) return CLR_INVALID;
  // One pixel needs no raster scope with its clip region: the point is
  // tested against each part of the clip.  A DIB section's pixels live in
  // its bits, which the scope brings in first.
  const auto& bitmap = dc->state.bitmap.object;
  if (dc->surface && !(dc->kind == DcKind::Memory && bitmap && bitmap->dibSection)) {
    const POINT d = dc->ToDevice(x, y);
    // The surface and its clip use surface coordinates, so the origin is added to the device point
    // before either is asked.
    const LONG sx = d.x + dc->origin.x, sy = d.y + dc->origin.y;
    if (!dc->SurfaceClipContains(sx, sy)) return CLR_INVALID;
    return ColorrefFromPixel(dc->surface->At(sx, sy));
  }
  RasterScope r(*dc);
  POINT p = r.FromLogical(x, y);
  if (!r.Ok() || !r.clip().Contains(p.x, p.y)) return CLR_INVALID;
  return ColorrefFromPixel(r.surface().At(p.x, p.y));
}

}  // namespace host
