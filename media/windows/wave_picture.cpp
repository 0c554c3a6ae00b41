/*
 * Draws a waveform into a one-bit picture and thins out what lies outside a region.
 * RenderWavePicture clears the buffer, spreads the blocks' low and high values over the pixel
 * columns and adds a centre line; DimWavePicture then changes a finished picture in place, so a
 * caller that wants to keep the original passes a copy. Both leave a buffer too small for the
 * given size untouched.
 */
#include "media/windows/wave_picture.h"

#include <algorithm>
#include <cstring>

namespace orvandel {
namespace {

// The highest bit is the leftmost pixel: x = 10 sets 0x20 in the row's second byte.
void SetWavePixel(std::span<uint8_t> bits, uint32_t stride, int x, int y) {
  const size_t at = static_cast<size_t>(stride) * static_cast<size_t>(y) + static_cast<size_t>(x) / 8;
  if (at < bits.size()) bits[at] = static_cast<uint8_t>(bits[at] | (0x80u >> (x & 7)));
}

void ClearWavePixel(std::span<uint8_t> bits, uint32_t stride, int x, int y) {
  const size_t at = static_cast<size_t>(stride) * static_cast<size_t>(y) + static_cast<size_t>(x) / 8;
  if (at < bits.size()) bits[at] = static_cast<uint8_t>(bits[at] & ~(0x80u >> (x & 7)));
}

}  // namespace

void RenderWavePicture(const WaveBlocks& blocks, int columns, int width, int height, std::span<uint8_t> bits) {
  const uint32_t stride = WavePictureStride(width);
  const size_t need = static_cast<size_t>(WavePictureBytes(width, height));
  if (width <= 0 || height <= 0 || bits.size() < need) return;
  std::memset(bits.data(), 0, need);
  columns = std::clamp(columns, 0, width);
  if (columns == 0 || blocks.count == 0 || !blocks.pairs) return;
  const int c = height / 2;
  // With height 100 the centre is 50: 127 lands on row 1, and -128 gives 100, clamped to 99.
  auto row = [&](int value) { return std::clamp(c - value * c / 128, 0, height - 1); };
  const uint64_t count = blocks.count;
  // The fractional step in 24-bit fixed point.
  const uint64_t step = (count << 24) / static_cast<uint64_t>(columns);
  uint64_t at = 0;
  for (int x = 0; x < columns; ++x) {
    int low = 127, high = -128;
    if (count > static_cast<uint64_t>(columns)) {
      uint64_t first = at >> 24;
      // Takes at least one block, so low and high never keep their starting values.
      uint64_t last = std::max(first + 1, (at + step) >> 24);
      last = std::min(last, count);
      for (uint64_t b = first; b < last; ++b) {
        low = std::min<int>(low, blocks.pairs[2 * b]);
        high = std::max<int>(high, blocks.pairs[2 * b + 1]);
      }
      at += step;
    } else {
      // With no more blocks than columns, blocks repeat: for 10 blocks over 40 columns, column 7
      // shows block 1.
      const uint64_t b = static_cast<uint64_t>(x) * count / static_cast<uint64_t>(columns);
      low = blocks.pairs[2 * b];
      high = blocks.pairs[2 * b + 1];
    }
    if (low > high) std::swap(low, high);
    const int top = row(high), bottom = row(low);
    for (int y = std::min(top, bottom); y <= std::max(top, bottom); ++y) SetWavePixel(bits, stride, x, y);
  }
  for (int x = 0; x < columns; ++x) SetWavePixel(bits, stride, x, std::min(c, height - 1));
}

void DimWavePicture(int s, int e, bool dragging, int width, int height, std::span<uint8_t> bits) {
  const uint32_t stride = WavePictureStride(width);
  if (width <= 0 || height <= 0 || bits.size() < WavePictureBytes(width, height)) return;
  for (int y = 0; y < height; ++y) {
    const uint8_t pattern = (y & 1) ? 0x77 : 0xDD;
    for (int x = 0; x < width; ++x) {
      if (x >= s && x < e) continue;
      // Clears one pixel in four, staggered between even and odd rows.
      if (!(pattern & (0x80u >> (x & 7)))) ClearWavePixel(bits, stride, x, y);
    }
  }
  if (!dragging) return;
  // The drag lines lie just outside the region and are drawn last, so dimming does not break them
  // up.
  for (int x : {s - 1, e}) {
    if (x < 0 || x >= width) continue;
    for (int y = 0; y < height; ++y) SetWavePixel(bits, stride, x, y);
  }
}

}  // namespace orvandel
