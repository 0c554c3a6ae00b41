/*
 * Converts 0x00RRGGBB pixels to the values a surface of a given depth stores, and back. Encode
 * picks a bit or table index at up to 8 bits, rounds the channels at 15 and 16, and passes deeper
 * pixels through. Decode turns such a value into a pixel again, so running both shows what a
 * format makes of a colour.
 */
#include "host/gdi/color.h"

#include <cstddef>

namespace host {

const std::vector<uint32_t>& StaticColors() {
  static const std::vector<uint32_t> colors = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
      0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  return colors;
}

const std::vector<uint32_t>& VgaColors() {
  static const std::vector<uint32_t> colors = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  return colors;
}

int NearestIndex(const std::vector<uint32_t>& table, uint32_t pixel) {
  return NearestIndexOf(table.size(), [&](size_t i) { return table[i]; }, pixel);
}

uint32_t Quantize565(uint32_t p) {
  uint32_t r = (p >> 19) & 0x1F, g = (p >> 10) & 0x3F, b = (p >> 3) & 0x1F;
  // Repeats the top bits in the low ones so that the ends of the range survive: 31 becomes 248 | 7
  // = 255, and 0 stays 0.
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

uint32_t Quantize555(uint32_t p) {
  uint32_t r = (p >> 19) & 0x1F, g = (p >> 11) & 0x1F, b = (p >> 3) & 0x1F;
  r = (r << 3) | (r >> 2);
  g = (g << 3) | (g >> 2);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

uint32_t QuantizeMono(uint32_t p) {
  unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  // 384 is 3 x 128, so grey 128 turns white and grey 127, with a sum of 381, black.
  return sum >= 384 ? 0xFFFFFF : 0x000000;
}

uint32_t ColorFormat::Mask() const {
  switch (bits) {
    case 1: return 0x1;
    case 4: return 0xF;
    case 8: return 0xFF;
    default: return 0xFFFFFF;
  }
}

uint32_t ColorFormat::Encode(uint32_t pixel) const {
  pixel &= 0xFFFFFF;
  switch (bits) {
    case 1:
      // A pixel equally far from both entries becomes bit 0, as the search keeps the first.
      if (table.size() == 2) return NearestIndex(table, pixel) == 0 ? 0 : 1;
      return QuantizeMono(pixel) ? 1 : 0;
    case 4:
    case 8: {
      if (table.empty()) return 0;
      // Cached answers hold only for the table and candidates they were found with, so neither may
      // change after the first Encode. The cache is also written in a const method, so threads
      // sharing a format need a lock.
      auto it = cache_.find(pixel);
      if (it != cache_.end()) return it->second;
      uint32_t index = 0;
      if (candidates.empty()) {
        index = uint32_t(NearestIndex(table, pixel));
      } else {
        long bestDistance = -1;
        for (int c : candidates) {
          // Candidates outside the table are passed over; if none is usable the index stays 0.
          if (c < 0 || size_t(c) >= table.size()) continue;
          long d = ColorDistance(table[size_t(c)], pixel);
          if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            index = uint32_t(c);
            if (d == 0) break;
          }
        }
      }
      cache_.emplace(pixel, index);
      return index;
    }
    case 15: return Quantize555(pixel);
    case 16: return Quantize565(pixel);
    default: return pixel;
  }
}

uint32_t ColorFormat::Decode(uint32_t native) const {
  switch (bits) {
    case 1: return (native & 1) ? 0xFFFFFF : 0x000000;
    case 4:
    case 8: {
      native &= Mask();
      return native < table.size() ? table[native] : 0x000000;
    }
    default: return native & 0xFFFFFF;
  }
}

}  // namespace host
