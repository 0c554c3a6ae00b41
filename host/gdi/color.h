// Colour values and pixel formats: COLORREF (0x00BBGGRR, with the
// palette-relative flags in the top byte) against surface pixels
// (0x00RRGGBB), and what a format of fewer bits makes of a pixel.
//
// Raster operations work on a format's native values, as the hardware does:
// the bit of a monochrome bitmap, the index of a 4- or 8-bit one, the colour
// itself above.  So an XOR drawn twice restores the pixels at every depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/types.h"

namespace host {

inline constexpr uint32_t PixelFromColorref(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline constexpr COLORREF ColorrefFromPixel(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// The 20 colours the platform reserves in the 8-bit system palette (the first
// ten at slots 0-9, the last ten at 246-255), as pixels.
const std::vector<uint32_t>& StaticColors();
// The 16 colours of 4-bit bitmaps.
const std::vector<uint32_t>& VgaColors();

// Squared distance of two pixels.
inline long ColorDistance(uint32_t a, uint32_t b) {
  int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
  int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
  int db = int(a & 0xFF) - int(b & 0xFF);
  return long(dr) * dr + long(dg) * dg + long(db) * db;
}

// The entry of `table` nearest to `pixel` (squared distance; the first of
// equal ones); -1 for an empty table.
int NearestIndex(const std::vector<uint32_t>& table, uint32_t pixel);
// The same over count entries given by pixelAt(i), with no table made.
template <class F>
int NearestIndexOf(size_t count, F&& pixelAt, uint32_t pixel) {
  int best = -1;
  long bestDistance = 0;
  for (size_t i = 0; i < count; ++i) {
    long d = ColorDistance(pixelAt(i), pixel);
    if (best < 0 || d < bestDistance) {
      best = int(i);
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return best;
}

uint32_t Quantize565(uint32_t pixel);
uint32_t Quantize555(uint32_t pixel);
// Black or white by brightness, as colours map into monochrome bitmaps.
uint32_t QuantizeMono(uint32_t pixel);

// What a surface's pixels can hold.  bits 1: black and white (a DIB's two
// table entries choose which colours become which bit); 4 and 8: the entries
// of `table` (only those listed in `candidates` are chosen, when it is not
// empty); 15: 5-5-5 (16-bit DIBs without masks); 16: 5-6-5; 24 and 32: every
// pixel.
struct ColorFormat {
  int bits = 32;
  std::vector<uint32_t> table;
  std::vector<int> candidates;

  uint32_t Mask() const;                   // the bits of a native value
  uint32_t Encode(uint32_t pixel) const;   // pixel -> native value
  uint32_t Decode(uint32_t native) const;  // native value -> pixel
  uint32_t Quantize(uint32_t pixel) const { return Decode(Encode(pixel)); }
  bool Direct() const { return bits > 8; }
  bool operator==(const ColorFormat& o) const {
    return bits == o.bits && table == o.table && candidates == o.candidates;
  }

 private:
  mutable std::unordered_map<uint32_t, uint32_t> cache_;
};

}  // namespace host
