/*
 * Collects vector shapes, measured in staff spaces, and turns them into a cropped one-bit raster.
 * The drawing calls only record: each stores its shape shifted by the offset in force at that
 * moment, together with a bounding box. Render then samples every pixel against the shapes in the
 * order they were added, where an erasing shape removes ink laid down before it. Afterwards it
 * punches the kept holes and trims the empty border.
 */
#include "tools/symbolgen/glyph_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace symbolgen {

namespace {

constexpr int kSamples = 4;  // per pixel and axis

// How many of the 16 samples of a pixel must be ink, by staff space.
int InkThreshold(int space) {
  // Small sizes accept less coverage, a quarter of the pixel instead of half, so that thin strokes
  // do not vanish.
  if (space <= 3) return 4;
  if (space <= 6) return 6;
  return 8;
}

// The four weights add up to 1; t = 0 gives a and t = 1 gives d exactly, so joined curves meet.
Point CubicAt(Point a, Point b, Point c, Point d, double t) {
  double u = 1 - t;
  double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
}

constexpr int kCurveSteps = 32;

}  // namespace

// Widens a stroke to at least one pixel: at 8 pixels a staff space the minimum is 0.125.
double GlyphCanvas::Stroke(double w) const { return std::max(w, 1.0 / space_); }

// Shifts only the bounding box. Callers must pass the box without the offset but the shape's own
// coordinates with it, otherwise Render skips samples that belong to the shape.
void GlyphCanvas::Add(Shape s) {
  s.minX += offsetX_;
  s.maxX += offsetX_;
  s.minY += offsetY_;
  s.maxY += offsetY_;
  shapes_.push_back(std::move(s));
}

void GlyphCanvas::Ellipse(double cx, double cy, double rx, double ry, double angleDegrees, bool erase) {
  Shape s(Kind::Ellipse, erase, 0, 0, 0, 0);
  double r = angleDegrees * M_PI / 180.0;
  s.a = cx + offsetX_;
  s.b = cy + offsetY_;
  s.c = rx;
  s.d = ry;
  s.e = std::cos(r);
  s.f = std::sin(r);
  // The larger radius in every direction bounds the ellipse at any angle, at the cost of a box
  // that may be too big.
  double extent = std::max(rx, ry);
  s.minX = cx - extent;
  s.maxX = cx + extent;
  s.minY = cy - extent;
  s.maxY = cy + extent;
  Add(std::move(s));
}

void GlyphCanvas::Box(double x0, double y0, double x1, double y1, bool erase) {
  Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, erase);
}

void GlyphCanvas::Polygon(std::vector<Point> points, bool erase) {
  if (points.size() < 3) return;
  // The box starts inside out, so the first point sets all four sides.
  Shape s(Kind::Polygon, erase, std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
          std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest());
  for (Point& p : points) {
    s.minX = std::min(s.minX, p.x);
    s.maxX = std::max(s.maxX, p.x);
    s.minY = std::min(s.minY, p.y);
    s.maxY = std::max(s.maxY, p.y);
    p.x += offsetX_;
    p.y += offsetY_;
  }
  s.points = std::move(points);
  Add(std::move(s));
}

// The ends are round and reach half the width past the end points. The width is taken as given;
// the one-pixel minimum is applied in Curve, not here.
void GlyphCanvas::Line(double x0, double y0, double x1, double y1, double w, bool erase) {
  Shape s(Kind::Capsule, erase, std::min(x0, x1) - w / 2, std::min(y0, y1) - w / 2, std::max(x0, x1) + w / 2,
          std::max(y0, y1) + w / 2);
  s.a = x0 + offsetX_;
  s.b = y0 + offsetY_;
  s.c = x1 + offsetX_;
  s.d = y1 + offsetY_;
  s.e = w / 2;
  Add(std::move(s));
}

void GlyphCanvas::Polyline(const std::vector<Point>& points, double w, bool erase) {
  for (size_t i = 1; i < points.size(); ++i) Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, w, erase);
}

void GlyphCanvas::Curve(Point a, Point b, Point c, Point d, double w0, double w1, bool erase) {
  Point previous = a;
  for (int i = 1; i <= kCurveSteps; ++i) {
    double t = static_cast<double>(i) / kCurveSteps;
    Point p = CubicAt(a, b, c, d, t);
    // Each segment takes the width at its middle: from 0.1 to 0.3 the first of the 32 segments is
    // 0.1 + 0.2 / 64, about 0.103, wide.
    double w = w0 + (w1 - w0) * (t - 0.5 / kCurveSteps);
    Line(previous.x, previous.y, p.x, p.y, Stroke(w), erase);
    previous = p;
  }
}

// Fills the area between the curve and the straight line from d back to a, which closes the
// polygon.
void GlyphCanvas::CurveFill(Point a, Point b, Point c, Point d, bool erase) {
  std::vector<Point> points;
  for (int i = 0; i <= kCurveSteps; ++i) points.push_back(CubicAt(a, b, c, d, static_cast<double>(i) / kCurveSteps));
  Polygon(std::move(points), erase);
}

void GlyphCanvas::KeepHole(double x, double y, int fromSpace) { holes_.push_back({x + offsetX_, y + offsetY_, fromSpace}); }

bool GlyphCanvas::Covers(const Shape& s, double x, double y) const {
  switch (s.kind) {
    case Kind::Ellipse: {
      double dx = x - s.a, dy = y - s.b;
      // Turns the sample back by the ellipse's angle, so that the radii can be compared along its
      // own axes.
      double u = dx * s.e + dy * s.f, v = -dx * s.f + dy * s.e;
      return (u / s.c) * (u / s.c) + (v / s.d) * (v / s.d) <= 1.0;
    }
    case Kind::Capsule: {
      double vx = s.c - s.a, vy = s.d - s.b;
      double len2 = vx * vx + vy * vy;
      // The nearest point on the segment, as a fraction of its length. A segment without length
      // uses its start point and so becomes a disc.
      double t = len2 > 0 ? ((x - s.a) * vx + (y - s.b) * vy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      double px = s.a + t * vx - x, py = s.b + t * vy - y;
      return px * px + py * py <= s.e * s.e;
    }
    case Kind::Polygon: {
      bool inside = false;
      const std::vector<Point>& p = s.points;
      // Even-odd rule: each edge crossed to the right of the sample flips the state. Starting j at
      // the last point includes the closing edge. The strict comparison on both ends counts a
      // shared vertex once and skips level edges, which would divide by zero.
      for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
          inside = !inside;
      }
      return inside;
    }
  }
  return false;
}

GlyphCanvas::Raster GlyphCanvas::Render() const {
  Raster out;
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const Shape& s : shapes_) {
    // Erasing shapes cannot add ink, so they do not enlarge the raster.
    if (s.erase) continue;
    minX = std::min(minX, s.minX);
    minY = std::min(minY, s.minY);
    maxX = std::max(maxX, s.maxX);
    maxY = std::max(maxY, s.maxY);
  }
  // Without any inking shape the result is a single ink pixel, so the raster is never empty.
  if (minX > maxX) {
    out.width = out.height = 1;
    out.ink.assign(1, 1);
    return out;
  }
  int left = static_cast<int>(std::floor(minX * space_)) - 1;
  int top = static_cast<int>(std::floor(minY * space_)) - 1;
  int right = static_cast<int>(std::ceil(maxX * space_)) + 1;
  int bottom = static_cast<int>(std::ceil(maxY * space_)) + 1;
  int w = right - left, h = bottom - top;
  std::vector<uint8_t> ink(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  int threshold = InkThreshold(space_);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      int count = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel, converted back to staff
          // spaces.
          double x = (left + i + (sx + 0.5) / kSamples) / space_;
          double y = (top + j + (sy + 0.5) / kSamples) / space_;
          bool on = false;
          for (const Shape& s : shapes_) {
            if (x < s.minX || x > s.maxX || y < s.minY || y > s.maxY) continue;
            // No early exit: the last shape that covers the sample decides, so ink added after an
            // erasure shows again.
            if (Covers(s, x, y)) on = !s.erase;
          }
          count += on;
        }
      }
      ink[static_cast<size_t>(j * w + i)] = count >= threshold;
    }
  }
  // Holes are cleared after the threshold, which could have closed them, and before the trimming,
  // which must see the final ink. Each applies only from its own staff space upwards.
  for (const Hole& hole : holes_) {
    if (space_ < hole.fromSpace) continue;
    int i = static_cast<int>(std::floor(hole.x * space_)) - left;
    int j = static_cast<int>(std::floor(hole.y * space_)) - top;
    if (i >= 0 && i < w && j >= 0 && j < h) ink[static_cast<size_t>(j * w + i)] = 0;
  }
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (ink[static_cast<size_t>(j * w + i)]) {
        x0 = std::min(x0, i);
        x1 = std::max(x1, i);
        y0 = std::min(y0, j);
        y1 = std::max(y1, j);
      }
  // Shapes exist but no pixel is left with ink: one pixel at the middle of their bounds stands for
  // the glyph.
  if (x1 < 0) {
    out.width = out.height = 1;
    out.left = static_cast<int>(std::lround((minX + maxX) / 2 * space_));
    out.top = static_cast<int>(std::lround((minY + maxY) / 2 * space_));
    out.ink.assign(1, 1);
    return out;
  }
  out.width = x1 - x0 + 1;
  out.height = y1 - y0 + 1;
  // The position is in pixels relative to the canvas origin and may be negative.
  out.left = left + x0;
  out.top = top + y0;
  out.ink.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int j = 0; j < out.height; ++j)
    for (int i = 0; i < out.width; ++i)
      out.ink[static_cast<size_t>(j * out.width + i)] = ink[static_cast<size_t>((y0 + j) * w + x0 + i)];
  return out;
}

}  // namespace symbolgen
