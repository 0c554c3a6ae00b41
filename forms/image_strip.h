// An image strip resource (static little-endian data, compiled from text
// art): u16 image count, u16 width, u16 height, u16 bytes per row, then the
// one-bit images one after the other, each height rows of that many bytes.
//
// `ImageStripRef` reads a strip of `size` bytes: the header fields read 0
// when the strip is shorter than its header, and an image is answered only
// when the whole strip's images fit in the size.  Accessors are inline and
// never allocate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvandel {

class ImageStripRef {
 public:
  ImageStripRef(const uint8_t* data, size_t size) : p_(data), size_(data ? size : 0) {}
  bool HasHeader() const { return size_ >= kImagesAt; }
  int Count() const { return Load16(kCountAt); }
  int Width() const { return Load16(kWidthAt); }
  int Height() const { return Load16(kHeightAt); }
  int RowBytes() const { return Load16(kRowBytesAt); }
  size_t ImageBytes() const { return static_cast<size_t>(RowBytes()) * static_cast<size_t>(Height()); }
  // Image `index` (0 .. Count() - 1); null outside or when the images run
  // past the strip.
  const uint8_t* Image(int index) const {
    if (!HasHeader() || index < 0 || index >= Count()) return nullptr;
    if (kImagesAt + ImageBytes() * static_cast<size_t>(Count()) > size_) return nullptr;
    return p_ + kImagesAt + ImageBytes() * static_cast<size_t>(index);
  }

 private:
  static constexpr size_t kCountAt = 0;
  static constexpr size_t kWidthAt = 2;
  static constexpr size_t kHeightAt = 4;
  static constexpr size_t kRowBytesAt = 6;
  static constexpr size_t kImagesAt = 8;
  int Load16(size_t at) const { return HasHeader() ? p_[at] | p_[at + 1] << 8 : 0; }
  const uint8_t* p_;
  size_t size_;
};

}  // namespace orvandel
