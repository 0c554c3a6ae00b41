#include "host/gdi/pixel_rows.h"

#include <algorithm>
#include <atomic>

namespace host {
namespace {
std::atomic<bool> rowFastPaths{true};
}  // namespace

void SetRowFastPaths(bool on) { rowFastPaths.store(on, std::memory_order_relaxed); }
bool RowFastPaths() { return rowFastPaths.load(std::memory_order_relaxed); }

RECT OnSurface(const Surface& surface, const RECT& rect) {
  RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, surface.width),
         std::min<LONG>(rect.bottom, surface.height)};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{};
  return r;
}

void FillPixelRows(Surface& surface, const RECT& rect, uint32_t pixel) {
  RECT r = OnSurface(surface, rect);
  if (r.right <= r.left) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(&surface.At(r.left, y), r.right - r.left, pixel);
}

}  // namespace host
