// Regions as sets of non-overlapping rectangles.  Shared by the drawing layer
// (clip regions, HRGN objects, ScrollDC) and the window manager (update
// regions, visible regions of windows).
#pragma once

#include <vector>

#include "host/types.h"

namespace host {

inline bool IsRectEmptyValue(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT IntersectRects(const RECT& a, const RECT& b);  // empty RECT{} when disjoint
RECT UnionRects(const RECT& a, const RECT& b);      // bounding box

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);
  // A region from rectangles already in bands: sorted by top, then left;
  // the rectangles of one band share top and bottom; none overlap.  Scan
  // conversion (polygons, ellipses) builds regions row by row this way.
  static Region FromBands(std::vector<RECT> rects);

  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Box() const;  // bounding box, RECT{} when empty
  bool Contains(LONG x, LONG y) const;
  bool Intersects(const RECT& r) const;
  bool operator==(const Region& other) const;  // same point set

  void Clear() { rects_.clear(); }
  void Offset(LONG dx, LONG dy);
  void Union(const Region& other);
  void Intersect(const Region& other);
  void Subtract(const Region& other);
  void Xor(const Region& other);
  void Union(const RECT& r) { Union(Region(r)); }
  void Intersect(const RECT& r) { Intersect(Region(r)); }
  void Subtract(const RECT& r) { Subtract(Region(r)); }

 private:
  void Normalize();  // merges into horizontal bands so equal sets compare equal
  std::vector<RECT> rects_;
};

}  // namespace host
