/*
 * Clips rectangles to a surface, fills them row by row and copies pixels without their top byte.
 * The clipping is done once per rectangle, so the row loops need no bounds checks. A process-wide
 * switch, on at the start, tells callers whether to take such row paths; the functions here do not
 * consult it.
 */
#include "host/gdi/pixel_rows.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace host {
namespace {
std::atomic<bool> rowFastPaths{true};
}  // namespace

// Relaxed order is enough because the flag guards no other data.
void SetRowFastPaths(bool on) { rowFastPaths.store(on, std::memory_order_relaxed); }
bool RowFastPaths() { return rowFastPaths.load(std::memory_order_relaxed); }

// On an 8 by 6 surface, {-5, 2, 10, 8} becomes {0, 2, 8, 6}. A result empty in either direction
// becomes all zeros, so callers need to test the width alone.
RECT OnSurface(const Surface& surface, const RECT& rect) {
  RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, surface.width),
         std::min<LONG>(rect.bottom, surface.height)};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{};
  return r;
}

void FillPixelRows(Surface& surface, const RECT& rect, uint32_t pixel) {
  RECT r = OnSurface(surface, rect);
  if (r.right <= r.left) return;
  for (int y = r.top; y < r.bottom; ++y) FillPixels(&surface.At(r.left, y), size_t(r.right - r.left), pixel);
}

namespace {
// Four pixels as one value of the compiler's vector extension; loads and
// stores go through memcpy, so rows need no particular alignment.
using Pixels4 = uint32_t __attribute__((vector_size(16)));
}  // namespace

void CopyColourPixels(uint32_t* out, const uint32_t* in, size_t count) {
  const Pixels4 colour = {0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu};
  size_t i = 0;
  // 23 pixels go as one block of 16, one of 4 and 3 singles.
  for (; i + 16 <= count; i += 16) {
    Pixels4 a, b, c, d;
    std::memcpy(&a, in + i, sizeof a);
    std::memcpy(&b, in + i + 4, sizeof b);
    std::memcpy(&c, in + i + 8, sizeof c);
    std::memcpy(&d, in + i + 12, sizeof d);
    a &= colour;
    b &= colour;
    c &= colour;
    d &= colour;
    std::memcpy(out + i, &a, sizeof a);
    std::memcpy(out + i + 4, &b, sizeof b);
    std::memcpy(out + i + 8, &c, sizeof c);
    std::memcpy(out + i + 12, &d, sizeof d);
  }
  for (; i + 4 <= count; i += 4) {
    Pixels4 four;
    std::memcpy(&four, in + i, sizeof four);
    four &= colour;
    std::memcpy(out + i, &four, sizeof four);
  }
  for (; i < count; ++i) out[i] = in[i] & 0xFFFFFFu;
}

}  // namespace host
