#include "platform/bitmap_drawing.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/gdi.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

constexpr uint32_t kRops[16] = {0x00FF0062, 0x00BB0226, 0x007700E6, 0x00330008, 0x00EE0086, 0x00AA0029,
                                0x00660046, 0x00220326, 0x00DD0228, 0x00990066, 0x00550009, 0x001100A6,
                                0x00CC0020, 0x008800C6, 0x00440328, 0x00000042};

constexpr host::COLORREF kBlack = 0x00000000u;
constexpr host::COLORREF kWhite = 0x00FFFFFFu;

bool Same(host::COLORREF a, host::COLORREF b) { return (a & 0x00FFFFFF) == (b & 0x00FFFFFF); }
bool IsWhiteInk(host::COLORREF c) { return Same(c, kWhite); }

struct LastIcon {
  int width = 0;
  int height = 0;
};
LastIcon& LastIconState() {
  static LastIcon last;
  return last;
}

// Rows of `rowBytes` bytes repacked to the 16-bit rows of a device bitmap.
std::vector<uint8_t> PackRows(const uint8_t* bits, int rowBytes, int h) {
  size_t stride = (static_cast<size_t>(rowBytes) + 1) & ~size_t{1};
  std::vector<uint8_t> packed(stride * static_cast<size_t>(h), 0);
  for (int row = 0; row < h; ++row) {
    std::memcpy(packed.data() + stride * static_cast<size_t>(row), bits + static_cast<size_t>(rowBytes) * row,
                static_cast<size_t>(rowBytes));
  }
  return packed;
}

// One blit of a monochrome bitmap by the colour rules of this layer.
// Answers false when the blit failed.
bool BlitMono(int x, int y, int w, int h, host::HBITMAP bitmap, int sx, int sy, uint32_t operation, bool exchange) {
  DrawingPort& p = Port();
  host::HDC dc = p.dc;
  uint32_t rop = RasterOperationOf(operation);
  host::COLORREF text = p.textColor, back = p.backColor;
  if (exchange) std::swap(text, back);
  bool textDefault = Same(text, p.defaultTextColor), backDefault = Same(back, p.defaultBackColor);
  host::COLORREF savedText = host::GetTextColor(dc), savedBack = host::GetBkColor(dc);
  host::HDC source = host::CreateCompatibleDC(dc);
  host::HGDIOBJ previous = host::SelectObject(source, bitmap);
  auto blit = [&](uint32_t r) { return host::BitBlt(dc, x, y, w, h, source, sx, sy, r) != 0; };
  bool ok;
  if (rop == kRopSrcPaint && !IsWhiteInk(text)) {
    // Clear bits black through AND, then the text colour ORed in: clear
    // bits show the text colour, set bits leave the destination.
    host::SetTextColor(dc, kBlack);
    host::SetBkColor(dc, kWhite);
    ok = blit(kRopSrcAnd);
    host::SetTextColor(dc, text);
    host::SetBkColor(dc, kBlack);
    ok = blit(kRopSrcPaint) && ok;
  } else if (rop == kRopSrcPaint && IsWhiteInk(back)) {
    host::SetTextColor(dc, text);
    host::SetBkColor(dc, kBlack);
    ok = blit(rop);
  } else if (rop == kRopNotSrcCopy && (!textDefault || !backDefault)) {
    host::SetTextColor(dc, back);
    host::SetBkColor(dc, text);
    ok = blit(kRopSrcCopy);
  } else {
    host::SetTextColor(dc, text);
    host::SetBkColor(dc, back);
    ok = blit(rop);
  }
  host::SetTextColor(dc, savedText);
  host::SetBkColor(dc, savedBack);
  host::SelectObject(source, previous);
  host::DeleteDC(source);
  return ok;
}

void DrawPacked(int x, int y, int w, int h, int bitmapWidth, const uint8_t* packed16, uint32_t operation,
                bool exchange, int sx = 0, int sy = 0, int rows = -1) {
  if (rows < 0) rows = h;
  host::HBITMAP bitmap = host::CreateBitmap(bitmapWidth, rows, 1, 1, packed16);
  if (!bitmap) return;
  BlitMono(x, y, w, h, bitmap, sx, sy, operation, exchange);
  host::DeleteObject(bitmap);
}

void DrawRows(int x, int y, int w, int h, int rowBytes, const uint8_t* bits, uint32_t operation, bool exchange) {
  if (!Port().dc || !bits || w < 0 || h < 0 || rowBytes <= 0) return;
  if (w == 0 || h == 0) return;
  std::vector<uint8_t> packed = PackRows(bits, rowBytes, h);
  DrawPacked(x, y, w, h, rowBytes * 8, packed.data(), operation, exchange);
}


// Where and how large an icon came out; drawn false when nothing was.
struct IconPlacement {
  bool drawn = false;
  int width = 0;
  int height = 0;
};

// The size and corner of an icon drawn at scale s (1/256 units, 0 none).
struct IconFrame {
  int x = 0, y = 0, width = 0, height = 0;
  bool stretched = false;
};
IconFrame FrameOf(int x, int y, const IconRecordView& record, int width, int scale) {
  int rows = record.Rows();
  if (scale > 0) {
    int sw = width * scale / 256, sh = rows * scale / 256;
    if (sw > 0 && sh > 0)
      return IconFrame{x + record.OffsetX() * scale / 256, y + record.OffsetY() * scale / 256, sw, sh, true};
  }
  return IconFrame{x + record.OffsetX(), y + record.OffsetY(), width, rows, false};
}

// The icon's image as a monochrome bitmap of its words.
host::HBITMAP IconBitmap(const IconRecordView& record) {
  return host::CreateBitmap(record.WordsPerRow() * 16, record.Rows(), 1, 1, record.Image());
}

// The icon drawn from a bitmap of its own, stretched by the blit: each call
// makes the bitmap and its memory DC anew.  Colours are the DC's already.
IconPlacement DrawIconImage(host::HDC dc, int x, int y, const uint8_t* icon, int width, uint32_t rop, int scale) {
  IconRecordView record(icon);
  int rows = record.Rows();
  host::HBITMAP bitmap = IconBitmap(record);
  if (!bitmap) return IconPlacement{};
  host::HDC source = host::CreateCompatibleDC(dc);
  host::HGDIOBJ previous = host::SelectObject(source, bitmap);
  IconFrame f = FrameOf(x, y, record, width, scale);
  IconPlacement placed{true, width, rows};
  if (f.stretched && host::StretchBlt(dc, f.x, f.y, f.width, f.height, source, 0, 0, width, rows, rop)) {
    placed = IconPlacement{true, f.width, f.height};
  } else {
    f = FrameOf(x, y, record, width, 0);
    host::BitBlt(dc, f.x, f.y, width, rows, source, 0, 0, rop);
  }
  host::SelectObject(source, previous);
  host::DeleteDC(source);
  host::DeleteObject(bitmap);
  return placed;
}

// Icons as they are drawn: for each record, scale and stretch mode of the
// destination, a monochrome bitmap of the image at the size it comes out,
// so that each drawing is one plain blit.  An entry keeps the bytes of the
// record it was made from and is made again when they differ (a record at
// an address that held another).  The blit of the bitmap gives every pixel
// the stretching blit would: the stretch into the bitmap samples the image
// as the stretch into the destination does, and the raster operation and
// colours apply at the plain blit.
struct IconImageKey {
  const uint8_t* icon;
  int scale;
  int stretchMode;
  bool operator==(const IconImageKey&) const = default;
};
struct IconImageKeyHash {
  size_t operator()(const IconImageKey& k) const {
    return std::hash<const void*>()(k.icon) ^ (static_cast<size_t>(k.scale) * 0x9E3779B1u) ^
           (static_cast<size_t>(k.stretchMode) << 20);
  }
};
struct IconImage {
  std::vector<uint8_t> record;  // the record's header and image
  host::HBITMAP bitmap = 0;
  IconFrame frame;              // relative to the drawing point 0, 0
};
struct IconCache {
  bool enabled = true;
  host::HDC dc = 0;             // the memory DC the bitmaps are blitted from
  host::HGDIOBJ firstBitmap = 0;
  std::unordered_map<IconImageKey, IconImage, IconImageKeyHash> images;
};
// Entries beyond this many empty the cache.
constexpr size_t kMaxIconImages = 2048;

// Never destroyed: its handles would outlive the drawing layer at exit.
IconCache& IconCacheState() {
  static IconCache* cache = new IconCache;
  return *cache;
}

void ClearIconImages() {
  IconCache& c = IconCacheState();
  if (c.dc) host::SelectObject(c.dc, c.firstBitmap);
  for (auto& [key, image] : c.images) host::DeleteObject(image.bitmap);
  c.images.clear();
}

size_t RecordBytes(const IconRecordView& record) {
  return 12 + static_cast<size_t>(record.WordsPerRow()) * 2 * static_cast<size_t>(record.Rows());
}

// The bitmap of an icon as drawn at `scale` into a DC of stretch mode
// `mode`; false when it cannot be made.
bool MakeIconImage(const uint8_t* icon, int width, int scale, int mode, IconImage* out) {
  IconCache& c = IconCacheState();
  IconRecordView record(icon);
  int rows = record.Rows();
  host::HBITMAP image = IconBitmap(record);
  if (!image) return false;
  out->frame = FrameOf(0, 0, record, width, scale);
  if (!out->frame.stretched) {
    out->bitmap = image;
  } else {
    host::HDC source = host::CreateCompatibleDC(c.dc);
    host::HGDIOBJ previous = host::SelectObject(source, image);
    out->bitmap = host::CreateBitmap(out->frame.width, out->frame.height, 1, 1, nullptr);
    bool ok = out->bitmap != 0;
    if (ok) {
      host::SelectObject(c.dc, out->bitmap);
      host::SetStretchBltMode(c.dc, mode);
      ok = host::StretchBlt(c.dc, 0, 0, out->frame.width, out->frame.height, source, 0, 0, width, rows,
                            kRopSrcCopy) != 0;
      host::SelectObject(c.dc, c.firstBitmap);
    }
    host::SelectObject(source, previous);
    host::DeleteDC(source);
    if (!ok) {
      // As the stretching blit that fails: the image at its natural size.
      if (out->bitmap) host::DeleteObject(out->bitmap);
      out->bitmap = image;
      out->frame = FrameOf(0, 0, record, width, 0);
    } else {
      host::DeleteObject(image);
    }
  }
  out->record.assign(icon, icon + RecordBytes(record));
  return true;
}

IconPlacement DrawCachedIcon(host::HDC dc, int x, int y, const uint8_t* icon, int width, uint32_t rop, int scale) {
  IconCache& c = IconCacheState();
  if (!c.dc) {
    c.dc = host::CreateCompatibleDC(0);
    if (!c.dc) return DrawIconImage(dc, x, y, icon, width, rop, scale);
    c.firstBitmap = host::GetCurrentObject(c.dc, host::OBJ_BITMAP);
  }
  IconRecordView record(icon);
  IconImageKey key{icon, scale > 0 ? scale : 0, scale > 0 ? host::GetStretchBltMode(dc) : 0};
  auto found = c.images.find(key);
  size_t bytes = RecordBytes(record);
  if (found != c.images.end() &&
      (found->second.record.size() != bytes || std::memcmp(found->second.record.data(), icon, bytes) != 0)) {
    host::DeleteObject(found->second.bitmap);
    c.images.erase(found);
    found = c.images.end();
  }
  if (found == c.images.end()) {
    if (c.images.size() >= kMaxIconImages) ClearIconImages();
    IconImage made;
    if (!MakeIconImage(icon, width, scale, key.stretchMode, &made)) return IconPlacement{};
    found = c.images.emplace(key, std::move(made)).first;
  }
  const IconImage& image = found->second;
  host::SelectObject(c.dc, image.bitmap);
  host::BitBlt(dc, x + image.frame.x, y + image.frame.y, image.frame.width, image.frame.height, c.dc, 0, 0, rop);
  host::SelectObject(c.dc, c.firstBitmap);
  return IconPlacement{true, image.frame.width, image.frame.height};
}
}  // namespace

uint32_t RasterOperationOf(uint32_t operation) { return operation <= 15 ? kRops[operation] : operation; }

void DrawBitmap(int x, int y, int w, int h, int rowBytes, const uint8_t* bits, uint32_t operation) {
  DrawRows(x, y, w, h, rowBytes, bits, operation, false);
}

void DrawBitmap16(int x, int y, int w, int h, const uint8_t* bits, uint32_t operation) {
  DrawRows(x, y, w, h, ((w + 15) / 8) & ~1, bits, operation, false);
}

void DrawBitmap32(int x, int y, int w, int h, const uint8_t* bits, uint32_t operation) {
  DrawRows(x, y, w, h, ((w + 31) / 8) & ~3, bits, operation, false);
}

void DrawBitmap16(int x, int y, int w, int h, const uint16_t* rows, uint32_t operation) {
  if (!rows || w < 1 || h < 1) return;
  int words = (w + 15) / 16;
  // Set bits are ink here, and ink is what clear bits of a monochrome
  // bitmap give: the image is inverted into bytes, high bit first.
  std::vector<uint8_t> bytes(static_cast<size_t>(words) * 2 * static_cast<size_t>(h));
  for (size_t i = 0; i < static_cast<size_t>(words) * static_cast<size_t>(h); ++i) {
    auto v = static_cast<uint16_t>(~rows[i]);
    bytes[2 * i] = static_cast<uint8_t>(v >> 8);
    bytes[2 * i + 1] = static_cast<uint8_t>(v);
  }
  DrawRows(x, y, w, h, words * 2, bytes.data(), operation, false);
}

void DrawBitmapInverse(int x, int y, int w, int h, int rowBytes, const uint8_t* bits, uint32_t operation) {
  DrawRows(x, y, w, h, rowBytes, bits, operation, true);
}

void DrawIcon20(int x, int y, int h, const uint8_t* bits, uint32_t operation) {
  if (!Port().dc || !bits || h < 24) return;
  std::vector<uint8_t> packed = PackRows(bits, 4, h);
  DrawPacked(x + 4, y + 4, 20, 20, 32, packed.data(), operation, false, 4, 4, h);
}

int32_t IconRecordView::WordsPerRow() const {
  const uint8_t* w = p_ + kWordsPerRowAt;
  return static_cast<int32_t>(static_cast<uint32_t>(w[0]) | static_cast<uint32_t>(w[1]) << 8 |
                              static_cast<uint32_t>(w[2]) << 16 | static_cast<uint32_t>(w[3]) << 24);
}

void DrawIconRecord(int x, int y, const uint8_t* icon, uint32_t operation, int scale) {
  DrawingPort& p = Port();
  if (!p.dc || !icon) return;
  IconRecordView record(icon);
  int32_t words = record.WordsPerRow();
  int rows = record.Rows();
  if (words <= 0 || words > 4096 || rows <= 0) return;
  int width = record.Width() > 0 && record.Width() <= words * 16 ? record.Width() : words * 16;
  uint32_t rop = RasterOperationOf(operation);
  // The icon's own colour rules, applied through the port's colours.
  host::COLORREF text = p.textColor, back = p.backColor;
  bool textDefault = Same(text, p.defaultTextColor);
  if (rop == kRopSrcPaint && !textDefault) {
    p.backColor = kPaletteBlack;
  } else if (rop == kRopSrcPaint) {
    rop = kRopSrcAnd;
    p.backColor = kPaletteWhite;
  } else if (rop == kRopDSxn) {
    p.backColor = kPaletteWhite;
    p.textColor = kPaletteBlack;
  }
  // A plain blit, not the two-pass SRCPAINT of bitmaps: the background
  // chosen above already decides what set bits do.
  host::HDC dc = p.dc;
  host::COLORREF savedText = host::SetTextColor(dc, p.textColor);
  host::COLORREF savedBack = host::SetBkColor(dc, p.backColor);
  IconPlacement placed = IconCacheState().enabled ? DrawCachedIcon(dc, x, y, icon, width, rop, scale)
                                                   : DrawIconImage(dc, x, y, icon, width, rop, scale);
  host::SetTextColor(dc, savedText);
  host::SetBkColor(dc, savedBack);
  p.textColor = text;
  p.backColor = back;
  if (placed.drawn) LastIconState() = LastIcon{placed.width, placed.height};
}

void SetIconImageCacheForTesting(bool enabled) {
  ClearIconImages();
  IconCacheState().enabled = enabled;
}

int IconImagesCached() { return static_cast<int>(IconCacheState().images.size()); }

void DrawIcon(int x, int y, const uint8_t* icon, uint32_t operation) { DrawIconRecord(x, y, icon, operation, 0); }

int LastIconWidth() { return LastIconState().width; }
int LastIconHeight() { return LastIconState().height; }

}  // namespace orvandel
