// The program's built-in small bitmaps: the 36 built-in icons, the tool
// icons and the four state icons, the routine that draws a small bitmap
// record, and the arrow-box glyph.
//
// A built-in icon record: u16 height, u16 width, then the rows, each
// (width + 15) / 8 bytes rounded down to even.  A small bitmap record (tool
// and state icons): u16 first word, two u16 values, u16 width, i16 x
// offset, i16 y offset, then the rows, word-aligned.  A first word of 7
// marks a cached bitmap of the drawing layer: its first value names the
// bitmap resource drawn; every other first word is the height.  In the
// one-bit rows a clear bit is ink (drawn in the text colour) and a set bit
// paper (the background colour).  The records are compiled from text art
// (resources/glyphs/: ICONREC, TOOLREC and STATEREC resources).
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvandel {

inline constexpr int kBuiltinIconCount = 36;
inline constexpr int kFirstToolIcon = 8;
inline constexpr int kDefaultToolIcon = 16;  // the tool drawn for numbers below 8
inline constexpr int kLastToolIcon = 19;
inline constexpr int kStateIconCount = 4;
inline constexpr int kStateIconSize = 12;
inline constexpr uint16_t kCachedBitmapRecord = 7;

// A built-in icon record over `size` bytes: every field is read only when
// the record holds it.
class IconRecordRef {
 public:
  IconRecordRef(const uint8_t* data, size_t size) : p_(data), size_(data ? size : 0) {}
  bool Valid() const;
  int Height() const { return Load16(kHeightAt); }
  int Width() const { return Load16(kWidthAt); }
  int RowBytes() const { return ((Width() + 15) / 8) & ~1; }
  const uint8_t* Rows() const { return p_ + kRowsAt; }

 private:
  static constexpr size_t kHeightAt = 0;  // u16
  static constexpr size_t kWidthAt = 2;   // u16
  static constexpr size_t kRowsAt = 4;
  int Load16(size_t at) const { return at + 2 <= size_ ? p_[at] | p_[at + 1] << 8 : 0; }
  const uint8_t* p_;
  size_t size_;
};

// A small bitmap record; with no size given the record is trusted to hold
// its rows (static data).
class SmallBitmapRef {
 public:
  explicit SmallBitmapRef(const uint8_t* data, size_t size = SIZE_MAX) : p_(data), size_(data ? size : 0) {}
  bool Valid() const;
  uint16_t FirstWord() const { return static_cast<uint16_t>(Load16(kFirstWordAt)); }
  bool IsCachedBitmap() const { return FirstWord() == kCachedBitmapRecord; }
  int Height() const { return FirstWord(); }
  int BitmapId() const { return Load16(kBitmapIdAt); }  // of a cached bitmap
  int Width() const { return Load16(kWidthAt); }
  int OffsetX() const { return static_cast<int16_t>(Load16(kOffsetXAt)); }
  int OffsetY() const { return static_cast<int16_t>(Load16(kOffsetYAt)); }
  int RowBytes() const { return ((Width() + 15) / 8) & ~1; }
  const uint8_t* Rows() const { return p_ + kRowsAt; }

 private:
  static constexpr size_t kFirstWordAt = 0;  // u16: the height, or 7 for a cached bitmap
  static constexpr size_t kBitmapIdAt = 2;   // u16, the first of the two values
  static constexpr size_t kWidthAt = 6;      // u16
  static constexpr size_t kOffsetXAt = 8;    // i16
  static constexpr size_t kOffsetYAt = 10;   // i16
  static constexpr size_t kRowsAt = 12;
  int Load16(size_t at) const { return at + 2 <= size_ ? p_[at] | p_[at + 1] << 8 : 0; }
  const uint8_t* p_;
  size_t size_;
};

// The record of built-in icon n (several icons share one); null outside
// 0..35 or when its resource is missing.
const uint8_t* BuiltinIconRecord(int n, size_t* size = nullptr);
// The tool icon record of a tool number (below 8: tool 16), null past the
// table; the state icon record n (0..3), null otherwise.
const uint8_t* ToolIconRecord(int tool);
const uint8_t* StateIconRecord(int n);

// Icon n (0..35) at x, y with SRCCOPY; nothing for another n.
void DrawBuiltinIcon(int x, int y, int n);
// The same with NOTSRCCOPY while the port draws inverse (its reverse flag).
void DrawBuiltinIconMode(int x, int y, int n);
// The record at x + its x offset, y + its y offset: mode > 0 SRCPAINT
// (MERGEPAINT inverse), mode 0 SRCCOPY (NOTSRCCOPY inverse), mode < 0
// SRCPAINT (SRCCOPY inverse).  A cached-bitmap record draws its bitmap
// resource there.  Nothing for a null record.
void DrawBitmapRecord(int x, int y, const uint8_t* record, int mode);
// The raster operation DrawBitmapRecord uses for a mode.
uint32_t BitmapRecordOperation(int mode, bool inverse);
// The tool's icon with mode -1 (a number below 8 draws tool 16; one past
// the table draws nothing).
void DrawToolIcon(int x, int y, int tool);
// State icon n (0..3) with mode 0; another n fills the 12 x 12 box with the
// background.
void DrawStateIcon(int x, int y, int n);
// The arrow glyph in a box: kinds 0 (up) and 1 (down) erase the box but its
// middle column, draw a line down that column and a triangle of lines 3, 5,
// 7 ... long (up to the smaller of w and h - 1) from the top or the bottom
// row; kinds 2 (left) and 3 (right) are the same turned.  Other kinds draw
// nothing.
void DrawArrowBox(int x, int y, int w, int h, int kind);

}  // namespace orvandel
