#include "platform/bitmap_drawing.h"

#include <cstring>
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
bool IsWhite(host::COLORREF c) { return Same(c, kWhite); }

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
  if (rop == kRopSrcPaint && !IsWhite(text)) {
    // Clear bits black through AND, then the text colour ORed in: clear
    // bits show the text colour, set bits leave the destination.
    host::SetTextColor(dc, kBlack);
    host::SetBkColor(dc, kWhite);
    ok = blit(kRopSrcAnd);
    host::SetTextColor(dc, text);
    host::SetBkColor(dc, kBlack);
    ok = blit(kRopSrcPaint) && ok;
  } else if (rop == kRopSrcPaint && IsWhite(back)) {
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
  host::HBITMAP bitmap = host::CreateBitmap(words * 16, rows, 1, 1, record.Image());
  if (!bitmap) return;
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
  host::HDC source = host::CreateCompatibleDC(dc);
  host::HGDIOBJ previous = host::SelectObject(source, bitmap);
  int dx = x + record.OffsetX(), dy = y + record.OffsetY();
  int drawnW = width, drawnH = rows;
  bool drawn = false;
  if (scale > 0) {
    int sw = width * scale / 256, sh = rows * scale / 256;
    int sx = x + record.OffsetX() * scale / 256, sy = y + record.OffsetY() * scale / 256;
    if (sw > 0 && sh > 0 && host::StretchBlt(dc, sx, sy, sw, sh, source, 0, 0, width, rows, rop)) {
      drawn = true;
      drawnW = sw;
      drawnH = sh;
    }
  }
  if (!drawn) host::BitBlt(dc, dx, dy, width, rows, source, 0, 0, rop);
  host::SelectObject(source, previous);
  host::DeleteDC(source);
  host::SetTextColor(dc, savedText);
  host::SetBkColor(dc, savedBack);
  p.textColor = text;
  p.backColor = back;
  host::DeleteObject(bitmap);
  LastIconState() = LastIcon{drawnW, drawnH};
}

void DrawIcon(int x, int y, const uint8_t* icon, uint32_t operation) { DrawIconRecord(x, y, icon, operation, 0); }

int LastIconWidth() { return LastIconState().width; }
int LastIconHeight() { return LastIconState().height; }

}  // namespace orvandel
