// Monochrome bitmaps and icon records drawn into the drawing port.
//
// A raster operation index 0-15 is taken from the program's table
// (WHITENESS, MERGEPAINT, DSan, NOTSRCCOPY, SRCPAINT, D, SRCINVERT, DSna,
// SDno, DSxn, DSTINVERT, NOTSRCERASE, SRCCOPY, SRCAND, SRCERASE,
// BLACKNESS); larger values are raster operations themselves.  As in every
// monochrome blit, clear bits take the text colour and set bits the
// background colour, with these rules: SRCPAINT with a text colour that is
// not white keeps the destination under set bits and paints clear bits in
// the text colour; SRCPAINT with white text over white uses a black
// background; NOTSRCCOPY with a non-default text or background colour
// becomes SRCCOPY with the two exchanged.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr uint32_t kRopSrcCopy = 0x00CC0020;
inline constexpr uint32_t kRopSrcPaint = 0x00EE0086;
inline constexpr uint32_t kRopSrcAnd = 0x008800C6;
inline constexpr uint32_t kRopNotSrcCopy = 0x00330008;
inline constexpr uint32_t kRopDSxn = 0x00990066;

// The raster operation of an index 0-15, or the value itself.
uint32_t RasterOperationOf(uint32_t operation);

// A bitmap of rowBytes x 8 by h pixels from `bits` (rows of rowBytes bytes,
// highest bit leftmost), its top-left w x h pixels blitted at x, y; nothing
// for a negative w or h or null bits.
void DrawBitmap(int x, int y, int w, int h, int rowBytes, const uint8_t* bits, uint32_t operation);
// Rows padded to 16 or 32 bits.
void DrawBitmap16(int x, int y, int w, int h, const uint8_t* bits, uint32_t operation);
void DrawBitmap32(int x, int y, int w, int h, const uint8_t* bits, uint32_t operation);
// A one-bit image of 16-bit words (rows padded to 16 bits, the most
// significant bit leftmost) in which a set bit is ink in the text colour and
// a clear bit paper in the background colour.
void DrawBitmap16(int x, int y, int w, int h, const uint16_t* rows, uint32_t operation);
// DrawBitmap with the text and background colours exchanged.
void DrawBitmapInverse(int x, int y, int w, int h, int rowBytes, const uint8_t* bits, uint32_t operation);
// The 20 x 20 pixels at 4, 4 of a 32-pixel-wide bitmap of h rows, drawn at
// x + 4, y + 4.
void DrawIcon20(int x, int y, int h, const uint8_t* bits, uint32_t operation);

// An icon record (static little-endian data): i16 rows, i32 16-bit words per
// row, i16 width, i16 x offset, i16 y offset, then the 1-bit image.
class IconRecordView {
 public:
  explicit IconRecordView(const uint8_t* data) : p_(data) {}
  int16_t Rows() const { return Load16(kRowsAt); }
  int32_t WordsPerRow() const;
  int16_t Width() const { return Load16(kWidthAt); }
  int16_t OffsetX() const { return Load16(kOffsetXAt); }
  int16_t OffsetY() const { return Load16(kOffsetYAt); }
  const uint8_t* Image() const { return p_ + kImageAt; }

 private:
  static constexpr int kRowsAt = 0;         // i16
  static constexpr int kWordsPerRowAt = 2;  // i32
  static constexpr int kWidthAt = 6;        // i16
  static constexpr int kOffsetXAt = 8;      // i16
  static constexpr int kOffsetYAt = 10;     // i16
  static constexpr int kImageAt = 12;
  int16_t Load16(int at) const { return static_cast<int16_t>(p_[at] | p_[at + 1] << 8); }
  const uint8_t* p_;
};

// Draws an icon record at x, y plus its offsets; a scale s (1/256 units, 0
// none) multiplies offsets and size and stretches the image (drawn at its
// natural size when stretching fails).  Nothing without a port or words.
void DrawIconRecord(int x, int y, const uint8_t* icon, uint32_t operation, int scale);
void DrawIcon(int x, int y, const uint8_t* icon, uint32_t operation);
// Icons are drawn from a cache of their images as drawn, one per record,
// scale and stretch mode, which gives the pixels of drawing each from its
// record anew.  Tests: drawing without it (true: with it again; the cache
// is emptied either way), and how many images it holds.
void SetIconImageCacheForTesting(bool enabled);
int IconImagesCached();
// The width and height the last icon covered.
int LastIconWidth();
int LastIconHeight();

}  // namespace orvandel
