// Whether two one-bit pictures of the same square size tell themselves
// apart: neither is the other turned, mirrored or moved by a pixel or two
// (an arrow up against an arrow down), and neither is drawn inside the
// other (a minus inside a plus).  A picture is its ink, row by row.
#pragma once

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace orvandel::testing {

using PictureInk = std::vector<std::vector<bool>>;

// The fewest pixels the pictures differ by over the eight turns and
// mirrors of `a` and moves of up to two pixels.
inline int FewestDifferingPixels(const PictureInk& a, const PictureInk& b) {
  const int n = static_cast<int>(a.size());
  int fewest = INT_MAX;
  for (int turn = 0; turn < 8; ++turn)
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        int differ = 0;
        for (int y = 0; y < n; ++y)
          for (int x = 0; x < n; ++x) {
            // The pixel of `a` that this turn and move bring to (x, y).
            int u = x - dx, v = y - dy;
            if (turn & 1) std::swap(u, v);
            if (turn & 2) u = n - 1 - u;
            if (turn & 4) v = n - 1 - v;
            const bool inkA = u >= 0 && v >= 0 && u < n && v < n && a[v][u];
            differ += inkA != b[y][x];
          }
        fewest = std::min(fewest, differ);
      }
  return fewest;
}

// How many ink pixels of `a` are not ink in `b`.
inline int InkOutside(const PictureInk& a, const PictureInk& b) {
  int outside = 0;
  for (size_t y = 0; y < a.size(); ++y)
    for (size_t x = 0; x < a[y].size(); ++x) outside += a[y][x] && !b[y][x];
  return outside;
}

// Empty when the pictures tell themselves apart, else why not.
inline std::string WhyNotToldApart(const PictureInk& a, const PictureInk& b) {
  constexpr int kEnough = 8;
  if (FewestDifferingPixels(a, b) < kEnough) return "one is the other turned, mirrored or moved";
  if (InkOutside(a, b) < kEnough) return "the first is drawn inside the second";
  if (InkOutside(b, a) < kEnough) return "the second is drawn inside the first";
  return "";
}

}  // namespace orvandel::testing
