/*
 * Holds a region as a list of half-open rectangles in bands: top to bottom, and left to right
 * within a band, where all rectangles share top and bottom. The set operations cut both operands
 * into cells with Combine, then Normalize joins equal neighbouring bands. This gives one form for
 * each set of points, which comparing regions relies on.
 */
#include "host/gdi/region.h"

#include <algorithm>

namespace host {

// An empty overlap comes back as the zero rectangle, never as one with crossed edges.
RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return IsRectEmptyValue(r) ? RECT{} : r;
}

// Empty operands are skipped, so that Box can start from a zero rectangle without pulling the
// result to the origin.
RECT UnionRects(const RECT& a, const RECT& b) {
  if (IsRectEmptyValue(a)) return b;
  if (IsRectEmptyValue(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

Region::Region(const RECT& r) {
  if (!IsRectEmptyValue(r)) rects_.push_back(r);
}

// The input must already be in band order, left to right within a band; nothing is sorted here.
// Spans [0,5) and [5,9) with the same top become [0,9).
Region Region::FromBands(std::vector<RECT> rects) {
  Region r;
  for (const RECT& rect : rects)
    if (!IsRectEmptyValue(rect)) r.rects_.push_back(rect);
  // Touching spans within a band merge into one.
  std::vector<RECT> merged;
  for (const RECT& rect : r.rects_) {
    if (!merged.empty() && merged.back().top == rect.top && merged.back().right >= rect.left) {
      // Only ever widens: a span lying inside the previous one must not shorten it.
      if (rect.right > merged.back().right) merged.back().right = rect.right;
      continue;
    }
    merged.push_back(rect);
  }
  r.rects_ = std::move(merged);
  r.Normalize();
  return r;
}

RECT Region::Box() const {
  RECT box{};
  for (const RECT& r : rects_) box = UnionRects(box, r);
  return box;
}

bool Region::Contains(LONG x, LONG y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& rect) const {
  for (const RECT& r : rects_)
    if (!IsRectEmptyValue(IntersectRects(r, rect))) return true;
  return false;
}

// Comparing the lists is enough because equal sets of points have equal lists once normalized.
bool Region::operator==(const Region& other) const { return rects_ == other.rects_; }

// Moving all edges alike keeps order and bands, so no Normalize is needed.
void Region::Offset(LONG dx, LONG dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

namespace {

// The set operations work on a grid: every distinct x and y edge of both
// operands cuts the plane into cells; a cell belongs to the result when the
// operation holds for its membership in the operands.  Regions here are small
// (window clip and update regions), so the simple form is fast enough.
template <class Op>
std::vector<RECT> Combine(const std::vector<RECT>& a, const std::vector<RECT>& b, Op op) {
  // All horizontal edges of both operands. Operands covering 0..10 and 5..15 give 0, 5, 10, 15,
  // hence three bands.
  std::vector<LONG> ys;
  for (const auto* set : {&a, &b})
    for (const RECT& r : *set) {
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG top = ys[i], bottom = ys[i + 1];
    // Spans of each operand in this band.
    auto spans = [&](const std::vector<RECT>& set) {
      std::vector<std::pair<LONG, LONG>> s;
      // As every edge is in `ys`, a rectangle covers a band wholly or not at all.
      for (const RECT& r : set)
        if (r.top <= top && r.bottom >= bottom) s.emplace_back(r.left, r.right);
      return s;
    };
    auto sa = spans(a), sb = spans(b);
    std::vector<LONG> xs;
    for (auto& s : sa) xs.insert(xs.end(), {s.first, s.second});
    for (auto& s : sb) xs.insert(xs.end(), {s.first, s.second});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    auto covered = [](const std::vector<std::pair<LONG, LONG>>& s, LONG x) {
      for (auto& span : s)
        if (x >= span.first && x < span.second) return true;
      return false;
    };
    LONG runStart = 0;
    bool inRun = false;
    for (size_t j = 0; j + 1 < xs.size(); ++j) {
      // Coverage cannot change between neighbouring edges, so the left edge answers for the whole
      // cell from xs[j] to xs[j + 1]. Neighbouring cells inside the result grow into one run, so
      // touching spans come out merged.
      bool in = op(covered(sa, xs[j]), covered(sb, xs[j]));
      if (in && !inRun) {
        runStart = xs[j];
        inRun = true;
      } else if (!in && inRun) {
        out.push_back(RECT{runStart, top, xs[j], bottom});
        inRun = false;
      }
    }
    // The last edge starts no cell, so a run still open ends there. With no edges in the band
    // inRun is false and back() is not reached.
    if (inRun) out.push_back(RECT{runStart, top, xs.back(), bottom});
  }
  return out;
}

}  // namespace

void Region::Normalize() {
  // Merge vertically adjacent bands whose spans are identical.
  std::vector<RECT> merged;
  size_t i = 0;
  std::vector<std::vector<RECT>> bands;
  while (i < rects_.size()) {
    size_t j = i;
    std::vector<RECT> band;
    while (j < rects_.size() && rects_[j].top == rects_[i].top) band.push_back(rects_[j++]);
    if (!bands.empty()) {
      auto& prev = bands.back();
      // The bands must also touch; equal spans with a gap between them stay apart.
      bool same = prev.size() == band.size() && prev.front().bottom == band.front().top;
      for (size_t k = 0; same && k < band.size(); ++k)
        same = prev[k].left == band[k].left && prev[k].right == band[k].right;
      if (same) {
        // The stored band grows downwards, so a third equal band is compared with the new bottom:
        // 0..5, 5..9 and 9..12 end as one band 0..12.
        for (auto& r : prev) r.bottom = band.front().bottom;
        i = j;
        continue;
      }
    }
    bands.push_back(std::move(band));
    i = j;
  }
  for (auto& band : bands) merged.insert(merged.end(), band.begin(), band.end());
  rects_ = std::move(merged);
}

// Combine builds a new list before the assignment, so `other` may be this very region.
void Region::Union(const Region& other) {
  rects_ = Combine(rects_, other.rects_, [](bool x, bool y) { return x || y; });
  Normalize();
}
void Region::Intersect(const Region& other) {
  // Shortcuts for the common cases of drawing clips, giving the same bands
  // as the general form: one operand a single rectangle.
  if (rects_.empty()) return;
  if (other.rects_.empty()) {
    rects_.clear();
    return;
  }
  if (other.rects_.size() == 1) {
    const RECT& o = other.rects_.front();
    if (rects_.size() == 1) {
      RECT r = IntersectRects(rects_.front(), o);
      if (IsRectEmptyValue(r)) rects_.clear();
      else rects_.front() = r;
      return;
    }
    RECT box = Box();
    // A rectangle that covers the bounding box cuts nothing off, so the bands stay as they are.
    if (o.left <= box.left && o.top <= box.top && o.right >= box.right && o.bottom >= box.bottom) return;
  } else if (rects_.size() == 1) {
    const RECT& t = rects_.front();
    RECT box = other.Box();
    if (t.left <= box.left && t.top <= box.top && t.right >= box.right && t.bottom >= box.bottom) {
      // The mirrored case: this single rectangle covers all of `other`, so the overlap is `other`
      // itself.
      rects_ = other.rects_;
      return;
    }
  }
  rects_ = Combine(rects_, other.rects_, [](bool x, bool y) { return x && y; });
  Normalize();
}
// The order of operands counts here: x stands for this region, y for the one taken away.
void Region::Subtract(const Region& other) {
  rects_ = Combine(rects_, other.rects_, [](bool x, bool y) { return x && !y; });
  Normalize();
}
void Region::Xor(const Region& other) {
  rects_ = Combine(rects_, other.rects_, [](bool x, bool y) { return x != y; });
  Normalize();
}

}  // namespace host
