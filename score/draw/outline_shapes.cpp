/*
 * Draws a bracket or brace from its upper part only: that part is written as a short path,
 * flattened into a static buffer, drawn, then mirrored in place and drawn again below. Coordinates
 * are held in fixed point while curves are split and are rounded when a vertex is stored. Both
 * shapes reuse the one buffer, so its points last only until the next shape.
 */
#include "score/draw/outline_shapes.h"

#include <array>
#include <cstdint>

#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"
#include "platform/preferences.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/thick_lines.h"

namespace orvandel {

namespace {

constexpr int kOutlineFixedShift = 12;

struct OutlineFixedPoint {
  int64_t x, y;
};

// Adding half a pixel before the shift rounds to the nearest pixel, with halves going up: 6144
// (1.5 pixels) gives 2 and -6144 gives -1.
int64_t OutlineToPixel(int64_t v) { return (v + 2048) >> kOutlineFixedShift; }

class OutlineFlattener {
 public:
  explicit OutlineFlattener(std::span<host::POINT> out) : out_(out) {}
  void Vertex(OutlineFixedPoint p) {
    // Vertices past either limit are dropped silently, so an overlong path yields a cut-off
    // polygon and not an overrun.
    if (count_ >= kOutlineMaxVertices || count_ >= static_cast<int>(out_.size())) return;
    out_[static_cast<size_t>(count_++)] = host::POINT{static_cast<int32_t>(OutlineToPixel(p.x)), static_cast<int32_t>(OutlineToPixel(p.y))};
  }
  // The curve from `from` through `control` to `to`; answers its end.
  void Curve(OutlineFixedPoint from, OutlineFixedPoint control, OutlineFixedPoint to, int budget) {
    int64_t dx = OutlineToPixel(to.x - from.x), dy = OutlineToPixel(to.y - from.y);
    int64_t cx = OutlineToPixel(control.x - from.x), cy = OutlineToPixel(control.y - from.y);
    int64_t length = dx * dx + dy * dy;
    // A chord that rounds to zero pixels adds no vertex; leaving here also keeps the division
    // below from dividing by zero.
    if (length == 0) return;
    // Each split halves the budget for both parts, so a budget of 16 ends after four levels, in at
    // most 16 pieces.
    if (cx * cx + cy * cy - (cx * dx + cy * dy) / length < 4 || budget <= 1) {
      Vertex(to);
      return;
    }
    OutlineFixedPoint firstControl{(from.x + control.x) / 2, (from.y + control.y) / 2};
    // The curve's own halfway point, a quarter of each end plus half the control: 0, 8, 0 gives 4.
    // Both halves share it, so they join without a gap.
    OutlineFixedPoint middle{(from.x + 2 * control.x + to.x) / 4, (from.y + 2 * control.y + to.y) / 4};
    OutlineFixedPoint secondControl{(control.x + to.x) / 2, (control.y + to.y) / 2};
    Curve(from, firstControl, middle, budget / 2);
    Curve(middle, secondControl, to, budget / 2);
  }
  int Count() const { return count_; }

 private:
  std::span<host::POINT> out_;
  int count_ = 0;
};

OutlineFixedPoint OutlineFixed(const PathCommand& c) {
  return {static_cast<int64_t>(c.x) << kOutlineFixedShift, static_cast<int64_t>(c.y) << kOutlineFixedShift};
}
OutlineFixedPoint OutlineMidpoint(OutlineFixedPoint a, OutlineFixedPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

bool CoarseScoreCurvesNow() {
  return !ScoreScale().printing && Preferences().CoarseScoreCurves();
}

// The one polygon buffer of the shapes.
std::array<host::POINT, kOutlineMaxVertices>& OutlineBuffer() {
  static std::array<host::POINT, kOutlineMaxVertices> buffer;
  return buffer;
}

// Takes twice the axis so that an axis between two pixels stays exact: 21 stands for 10.5 and
// swaps rows 10 and 11.
void MirrorOutlineVertically(std::span<host::POINT> points, int twiceAxis) {
  for (host::POINT& p : points) p.y = twiceAxis - p.y;
}

}  // namespace

int FlattenOutlinePath(std::span<const PathCommand> path, int budget, std::span<host::POINT> out) {
  OutlineFlattener f(out);
  size_t n = 0;
  while (n < path.size() && path[n].kind != kPathEnd) ++n;
  if (n == 0) return 0;
  OutlineFixedPoint start = OutlineFixed(path[0]);
  size_t i = 1;
  bool pending = false;
  OutlineFixedPoint control{};
  if (path[0].kind == kPathOff && n > 1 && path[1].kind == kPathOff) {
    start = OutlineMidpoint(OutlineFixed(path[0]), OutlineFixed(path[1]));
    control = OutlineFixed(path[1]);
    pending = true;
    i = 2;
  } else if (path[0].kind == kPathOff) {
    control = start;  // an off-curve start followed by an on-curve point
  }
  OutlineFixedPoint current = start;
  f.Vertex(start);
  for (; i < n; ++i) {
    OutlineFixedPoint p = OutlineFixed(path[i]);
    if (path[i].kind == kPathOn) {
      if (pending) f.Curve(current, control, p, budget);
      else f.Vertex(p);
      current = p;
      pending = false;
    } else {
      if (pending) {
        OutlineFixedPoint middle = OutlineMidpoint(control, p);
        f.Curve(current, control, middle, budget);
        current = middle;
      }
      control = p;
      pending = true;
    }
  }
  // A control still waiting bends the closing edge back to the start; otherwise no closing vertex
  // is added.
  if (pending) f.Curve(current, control, start, budget);
  return f.Count();
}

int BracketCurveBudget() { return CoarseScoreCurvesNow() ? 8 : 64; }
int BraceCurveBudget() { return CoarseScoreCurvesNow() ? 2 : 16; }

void DrawBracket(int x, int y, int w, int c, int h) {
  const WalkContext& clip = Walk();
  if (x + c < clip.clipLeft || x > clip.clipRight || y - c > clip.clipBottom || y + c + h < clip.clipTop) return;
  FillSignedBox(x, y, w, h);
  auto v = [](int px, int py) { return PathCommand{kPathOn, static_cast<int16_t>(px), static_cast<int16_t>(py)}; };
  auto o = [](int px, int py) { return PathCommand{kPathOff, static_cast<int16_t>(px), static_cast<int16_t>(py)}; };
  // The hook's tip is w / 4 pixels thick, rounded up so that a thin bar keeps one pixel: w = 4 and
  // c = 8 put it at x + 8, from y - 6 to y - 5.
  const PathCommand hook[] = {
      v(x, y),
      o(x + 2 * w, y - w / 2),
      v(x + c, y + w / 2 - c),
      v(x + c, y + w / 2 - c + (w + 3) / 4),
      o(x + (c + 2 * w) / 2, y - w),
      v(x + w, y),
      {kPathEnd, 0, 0},
  };
  std::array<host::POINT, kOutlineMaxVertices>& buffer = OutlineBuffer();
  int n = FlattenOutlinePath(hook, BracketCurveBudget(), buffer);
  std::span<host::POINT> polygon(buffer.data(), static_cast<size_t>(n));
  if (y > clip.clipTop) FillPolygon(n, buffer.data());
  if (y + h >= clip.clipBottom) return;
  MirrorOutlineVertically(polygon, 2 * (y + h / 2));
  FillPolygon(n, buffer.data());
}

void DrawBrace(int x, int y, int w, int h) {
  const WalkContext& clip = Walk();
  if (x + w < clip.clipLeft || x > clip.clipRight || y + h < clip.clipTop || y > clip.clipBottom) return;
  auto v = [](int px, int py) { return PathCommand{kPathOn, static_cast<int16_t>(px), static_cast<int16_t>(py)}; };
  auto o = [](int px, int py) { return PathCommand{kPathOff, static_cast<int16_t>(px), static_cast<int16_t>(py)}; };
  std::array<PathCommand, 14> path{};
  size_t k = 0;
  path[k++] = v(x + w - w / 4, y);
  path[k++] = o(x, y + h / 32);
  path[k++] = o(x, y + 3 * h / 16);
  path[k++] = o(x + w / 2, y + 5 * h / 16);
  path[k++] = o(x + w / 2, y + h / 2 - w / 3);
  path[k++] = v(x, y + h / 2);
  // From 6 pixels up the path returns along an inner edge and encloses an area; a narrower brace
  // stays a single open curve and is stroked.
  bool filled = w >= 6;
  if (filled) {
    path[k++] = v(x + w / 16 + 1, y + h / 2);
    path[k++] = o(x + w / 2 + w / 4 + 1, y + h / 2 - w / 3);
    path[k++] = o(x + w / 2 + 3 * w / 8 + 1, y + 5 * h / 16);
    path[k++] = o(x + w / 4 + 1, y + 3 * h / 16);
    path[k++] = o(x + w / 8 + 1, y + h / 32);
    path[k++] = v(x + w - w / 4, y + 1);
  }
  path[k++] = {kPathEnd, 0, 0};
  std::array<host::POINT, kOutlineMaxVertices>& buffer = OutlineBuffer();
  int n = FlattenOutlinePath(std::span<const PathCommand>(path.data(), k), BraceCurveBudget(), buffer);
  std::span<host::POINT> polygon(buffer.data(), static_cast<size_t>(n));
  if (filled) FillPolygon(n, buffer.data());
  else DrawThickPolyline(n, buffer.data(), 0);
  // The axis is the brace's middle: with y = 10 and h = 100 the tip at 60 stays at 60, so the two
  // halves meet there.
  MirrorOutlineVertically(polygon, 2 * y + h);
  if (filled) FillPolygon(n, buffer.data());
  else DrawThickPolyline(n, buffer.data(), 2);
}

}  // namespace orvandel
