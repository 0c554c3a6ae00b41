// The one-bit picture of a key's waveform, drawn from its peak overview:
// rows padded to whole 32-bit words, a set bit is ink, the leftmost pixel
// the highest bit of a byte.  Also the dimmed copy outside the region and
// the drag lines.  Pure functions over caller memory; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace orvandel {

// Bytes per row of a picture `width` pixels wide.
inline uint32_t WavePictureStride(int width) { return width <= 0 ? 0 : static_cast<uint32_t>((width + 31) / 32) * 4; }
inline uint32_t WavePictureBytes(int width, int height) {
  return height <= 0 ? 0 : WavePictureStride(width) * static_cast<uint32_t>(height);
}

// The overview's blocks as (minimum, maximum) pairs of signed bytes.
struct WaveBlocks {
  const int8_t* pairs = nullptr;  // 2 x count bytes
  uint32_t count = 0;
};

// Renders the overview into `bits` (WavePictureBytes(width, height),
// cleared here) over its first `columns` columns (at most the width): with
// more blocks than columns each column takes its share (a step in 24-bit
// fixed point) and the smallest minimum and largest maximum among them;
// with fewer each block covers several columns.  Each column is filled
// between y = c - max x c / 128 and y = c - min x c / 128 (c = height / 2,
// both held inside the picture); then the centre row across the columns.
void RenderWavePicture(const WaveBlocks& blocks, int columns, int width, int height, std::span<uint8_t> bits);

// The copy dimmed outside the columns [s, e): those columns ANDed with the
// dot pattern (rows alternately 0xDD and 0x77).  While dragging, solid
// vertical lines in the columns s - 1 and e (those inside the picture).
void DimWavePicture(int s, int e, bool dragging, int width, int height, std::span<uint8_t> bits);

// One pixel of a picture (tests and drawing).
inline bool WavePixel(std::span<const uint8_t> bits, int width, int x, int y) {
  const uint32_t at = WavePictureStride(width) * static_cast<uint32_t>(y) + static_cast<uint32_t>(x) / 8;
  return at < bits.size() && (bits[at] & (0x80u >> (x & 7))) != 0;
}

}  // namespace orvandel
