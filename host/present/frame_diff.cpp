/*
 * Scans two frames tile by tile, comparing pixel rows with memcmp, and gathers neighbouring
 * differing tiles into runs. Each closed run either lengthens a rectangle that ended at the
 * current tile row or starts a new one. The open list carries indices into the result from one
 * tile row to the next, so sorting waits until the scan is over.
 */
#include "host/present/frame_diff.h"

#include <algorithm>
#include <cstring>

namespace host::present {
namespace {

// Whether any pixel of the tile differs (both frames have the same size).
bool TileDiffers(const Surface& a, const Surface& b, int x0, int y0, int x1, int y1) {
  size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(uint32_t);
  for (int y = y0; y < y1; ++y) {
    size_t row = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x0);
    if (std::memcmp(a.pixels.data() + row, b.pixels.data() + row, bytes) != 0) return true;
  }
  return false;
}

}  // namespace

std::vector<RECT> ChangedRects(const Surface& before, const Surface& after, int tileWidth, int tileHeight) {
  std::vector<RECT> out;
  if (after.width <= 0 || after.height <= 0) return out;
  if (before.width != after.width || before.height != after.height ||
      before.pixels.size() != after.pixels.size()) {
    out.push_back(RECT{0, 0, after.width, after.height});
    return out;
  }
  // A step of zero or less would keep the loops below from advancing.
  tileWidth = std::max(tileWidth, 1);
  tileHeight = std::max(tileHeight, 1);
  // Rectangles of the previous tile row, which a run of the same span extends.
  std::vector<size_t> open;
  for (int y0 = 0; y0 < after.height; y0 += tileHeight) {
    int y1 = std::min(y0 + tileHeight, after.height);
    std::vector<size_t> nextOpen;
    int runStart = -1;
    auto closeRun = [&](int runEnd) {
      if (runStart < 0) return;
      RECT r{runStart, y0, runEnd, y1};
      // With 16-pixel tile rows, a run 0..64 at y0 = 16 extends the rectangle 0,0,64,16 to bottom
      // 32, while a run 0..128 starts its own.
      auto it = std::find_if(open.begin(), open.end(), [&](size_t i) {
        return out[i].left == r.left && out[i].right == r.right && out[i].bottom == y0;
      });
      if (it != open.end()) {
        out[*it].bottom = y1;
        nextOpen.push_back(*it);
      } else {
        out.push_back(r);
        nextOpen.push_back(out.size() - 1);
      }
      runStart = -1;
    };
    for (int x0 = 0; x0 < after.width; x0 += tileWidth) {
      int x1 = std::min(x0 + tileWidth, after.width);
      if (TileDiffers(before, after, x0, y0, x1, y1)) {
        if (runStart < 0) runStart = x0;
      } else {
        closeRun(x0);
      }
    }
    // A run reaching the right edge meets no unchanged tile to end it, so it is closed here.
    closeRun(after.width);
    open = std::move(nextOpen);
  }
  // Merged rectangles keep their place by top edge; order them for callers.
  std::stable_sort(out.begin(), out.end(), [](const RECT& a, const RECT& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  return out;
}

}  // namespace host::present
