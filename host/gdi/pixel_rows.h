// Row-at-a-time pixel work for the drawing calls: solid fills, copies and
// per-pixel maps over whole rectangles, each rectangle clipped once.
//
// The drawing calls keep their general per-pixel paths; they take these only
// where the result is the same bytes (same rectangles, same values), and a
// switch turns them off so tests can draw both ways and compare surfaces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/gdi/surface.h"
#include "host/types.h"

namespace host {

// On by default.  Tests turn the row paths off to draw the reference image.
void SetRowFastPaths(bool on);
bool RowFastPaths();

// The rectangle cut to the surface; empty when nothing of it is there.
RECT OnSurface(const Surface& surface, const RECT& rect);

// Sets every pixel of the rectangle (cut to the surface) to `pixel`.
void FillPixelRows(Surface& surface, const RECT& rect, uint32_t pixel);

// Copies `count` pixels keeping their colour (the low 24 bits; the top byte
// becomes 0), several at a time.  The ranges do not overlap.
void CopyColourPixels(uint32_t* out, const uint32_t* in, size_t count);

// Remembers the last input of a pixel function: drawings are made of runs of
// equal pixels, so most pixels cost one compare.  fn must depend on its
// argument alone.
template <class F>
class PixelMemo {
 public:
  explicit PixelMemo(F fn) : fn_(fn) {}
  uint32_t operator()(uint32_t in) {
    if (!known_ || in != in_) {
      in_ = in;
      out_ = fn_(in);
      known_ = true;
    }
    return out_;
  }

 private:
  F fn_;
  bool known_ = false;
  uint32_t in_ = 0;
  uint32_t out_ = 0;
};

// Replaces each pixel p of the rectangle (cut to the surface) by fn(p).
template <class F>
void MapPixelRows(Surface& surface, const RECT& rect, F&& fn) {
  RECT r = OnSurface(surface, rect);
  if (r.right <= r.left) return;
  PixelMemo memo(fn);
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = &surface.At(r.left, y);
    for (int x = 0, n = r.right - r.left; x < n; ++x) row[x] = memo(row[x]);
  }
}

// Finds the runs of non-zero bytes in flags[0, count): calls fn(begin, end)
// for each.
template <class F>
void ForEachSetRun(const uint8_t* flags, int count, F&& fn) {
  int i = 0;
  while (i < count) {
    while (i < count && !flags[i]) ++i;
    int start = i;
    while (i < count && flags[i]) ++i;
    if (i > start) fn(start, i);
  }
}

}  // namespace host
