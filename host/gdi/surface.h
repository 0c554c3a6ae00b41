// A drawing surface of 32-bit pixels, 0x00RRGGBB, rows top to bottom.
// Windows, bitmaps, the screen and printer pages all draw into surfaces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace host {

// Sets `count` pixels from `out` on to `pixel`, sixteen and then four at a
// time (values of the compiler's vector extension, stored through memcpy,
// so no alignment is needed).
inline void FillPixels(uint32_t* out, size_t count, uint32_t pixel) {
  using Pixels4 = uint32_t __attribute__((vector_size(16)));
  const Pixels4 four = {pixel, pixel, pixel, pixel};
  uint32_t* end = out + count;
  for (; end - out >= 16; out += 16) {
    std::memcpy(out, &four, sizeof four);
    std::memcpy(out + 4, &four, sizeof four);
    std::memcpy(out + 8, &four, sizeof four);
    std::memcpy(out + 12, &four, sizeof four);
  }
  for (; end - out >= 4; out += 4) std::memcpy(out, &four, sizeof four);
  for (; out != end; ++out) *out = pixel;
}

// The pixels of a surface.  A large buffer is mapped from the system, whose
// fresh pages read as zeros and cost nothing until touched: a large surface
// made black costs no page until it is drawn.  (calloc gives that only while
// the allocator maps the block itself; once large blocks have been freed it
// takes them from its heap and clears them page by page.)  A small black
// buffer comes from calloc.  Any other fill writes every pixel.  Either way
// no pixel is ever left undefined.
class PixelBuffer {
 public:
  using value_type = uint32_t;
  using iterator = uint32_t*;
  using const_iterator = const uint32_t*;

  PixelBuffer() = default;
  PixelBuffer(size_t count, uint32_t fill) { Allocate(count, fill); }
  PixelBuffer(const PixelBuffer& other) {
    if (other.size_ == 0) return;
    Take(Reserve(other.size_, false), other.size_);
    std::memcpy(data_, other.data_, size_ * sizeof(uint32_t));
  }
  PixelBuffer(PixelBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  PixelBuffer& operator=(const PixelBuffer& other) {
    if (this != &other) *this = PixelBuffer(other);
    return *this;
  }
  PixelBuffer& operator=(PixelBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~PixelBuffer() { Release(data_, size_); }

  uint32_t* data() { return data_; }
  const uint32_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t& operator[](size_t i) { return data_[i]; }
  uint32_t operator[](size_t i) const { return data_[i]; }
  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }

  friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(uint32_t)) == 0);
  }

 private:
  // Buffers of this many bytes or more are mapped.
  static constexpr size_t kMappedBytes = size_t{256} << 10;
  static bool IsMapped(size_t count) { return count * sizeof(uint32_t) >= kMappedBytes; }
  // Memory for `count` pixels, zeroed when `zeroed` (a mapping always is).
  static void* Reserve(size_t count, bool zeroed) {
    if (IsMapped(count)) {
      void* memory = ::mmap(nullptr, count * sizeof(uint32_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      return memory == MAP_FAILED ? nullptr : memory;
    }
    return zeroed ? std::calloc(count, sizeof(uint32_t)) : std::malloc(count * sizeof(uint32_t));
  }
  static void Release(uint32_t* data, size_t count) {
    if (!data) return;
    if (IsMapped(count)) {
      ::munmap(data, count * sizeof(uint32_t));
    } else {
      std::free(data);
    }
  }
  void Allocate(size_t count, uint32_t fill) {
    if (count == 0) return;
    if (count > SIZE_MAX / sizeof(uint32_t)) throw std::bad_alloc();
    Take(Reserve(count, fill == 0), count);
    if (fill != 0) FillPixels(data_, count, fill);
  }
  void Take(void* memory, size_t count) {
    if (!memory) throw std::bad_alloc();
    data_ = static_cast<uint32_t*>(memory);
    size_ = count;
  }

  uint32_t* data_ = nullptr;
  size_t size_ = 0;
};

struct Surface {
  int width = 0;
  int height = 0;
  PixelBuffer pixels;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0x00FFFFFF)
      : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(static_cast<size_t>(width) * height, fill) {}

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The first pixel of row y.
  uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const uint32_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

}  // namespace host
