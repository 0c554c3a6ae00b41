// ENTRY POINT: see drawing_primitives.h.
#include "platform/drawing_primitives.h"

#include <cstring>
#include <vector>

#include "host/gdi.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

void FillWith(int x, int y, int w, int h, host::COLORREF color) {
  host::HDC dc = Port().dc;
  if (!dc || w < 1 || h < 1) return;
  host::HBRUSH brush = host::CreateSolidBrush(color);
  host::RECT r{x, y, x + w, y + h};
  host::FillRect(dc, &r, brush);
  host::DeleteObject(brush);
}

void Ring(int x, int y, int w, int h, int out, host::COLORREF color) {
  host::HDC dc = Port().dc;
  if (!dc) return;
  host::HBRUSH brush = host::CreateSolidBrush(color);
  host::RECT r{x - out, y - out, x + w + out, y + h + out};
  host::FrameRect(dc, &r, brush);
  host::DeleteObject(brush);
}

// Grey ramp of rows 44-65 of the brush table: 44 black, 45 white, 46-58
// from 237 down by 18 or so, 59-64 black, 65 white.
host::COLORREF GreyRampRow(int row) {
  static constexpr uint8_t kRamp[] = {237, 219, 201, 183, 165, 146, 128, 110, 91, 73, 55, 37, 18};
  if (row == 45 || row == 65) return host::PALETTERGB(255, 255, 255);
  if (row >= 46 && row <= 58) {
    uint8_t v = kRamp[row - 46];
    return host::PALETTERGB(v, v, v);
  }
  return host::PALETTERGB(0, 0, 0);
}

}  // namespace

void EraseBox(int x, int y, int w, int h) { FillWith(x, y, w, h, Port().backColor); }

void FillBox(int x, int y, int w, int h) { FillWith(x, y, w, h, Port().textColor); }

void InvertBox(int x, int y, int w, int h) {
  host::HDC dc = Port().dc;
  if (!dc || w < 1 || h < 1) return;
  host::RECT r{x, y, x + w, y + h};
  host::InvertRect(dc, &r);
}

void FrameBox(int x, int y, int w, int h) { Ring(x, y, w, h, 1, Port().textColor); }

void DrawBox(int x, int y, int w, int h, uint16_t style) {
  int fill = style & 0x1F;
  if (fill == 1) {
    EraseBox(x, y, w, h);
  } else if (fill == 15) {
    FillBox(x, y, w, h);
  } else if ((fill >= 2 && fill <= 14) || (fill >= 16 && fill <= 20)) {
    FillWith(x, y, w, h, GreyRampRow(fill + 44));
  }
  if (style & 0x1000) return;  // a frame glyph
  // Rings inside to outside: 't' text colour, 'b' background colour.
  static constexpr const char* kRings[8] = {"", "b", "tt", "tb", "t", "bt", "ttt", "ttbbt"};
  const char* rings = kRings[(style >> 13) & 7];
  for (int i = 0; rings[i]; ++i) {
    Ring(x, y, w, h, i + 1, rings[i] == 't' ? Port().textColor : Port().backColor);
  }
}

void OrGreyPattern(int x, int y, int w, int h) {
  host::HDC dc = Port().dc;
  if (!dc || w < 1 || h < 1) return;
  // Every other pixel becomes white-ORed, the classic greyed look.
  static const uint8_t kChecker[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  host::HBITMAP bits = host::CreateBitmap(8, 8, 1, 1, kChecker);
  host::HBRUSH brush = host::CreatePatternBrush(bits);
  host::HGDIOBJ previous = host::SelectObject(dc, brush);
  host::COLORREF text = host::SetTextColor(dc, host::RGB(0, 0, 0));
  host::COLORREF back = host::SetBkColor(dc, host::RGB(255, 255, 255));
  host::PatBlt(dc, x, y, w, h, 0x00FA0089);  // destination OR pattern
  host::SetTextColor(dc, text);
  host::SetBkColor(dc, back);
  host::SelectObject(dc, previous);
  host::DeleteObject(brush);
  host::DeleteObject(bits);
}

void DrawHLine(int x, int y, int length) {
  if (length > 0) FillWith(x, y, length, 1, Port().textColor);
  if (length < 0) FillWith(x + length + 1, y, -length, 1, Port().textColor);
}

void DrawVLine(int x, int y, int length) {
  if (length > 0) FillWith(x, y, 1, length, Port().textColor);
  if (length < 0) FillWith(x, y + length + 1, 1, -length, Port().textColor);
}

void DrawTextAt(int x, int y, const char* text) {
  host::HDC dc = Port().dc;
  if (!dc || !text) return;
  int mode = host::SetBkMode(dc, Port().textMode == kTextModeOpaque ? host::OPAQUE : host::TRANSPARENT);
  host::TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
  host::SetBkMode(dc, mode);
}

void DrawBitmap16(int x, int y, int w, int h, const uint16_t* rows, uint32_t mode) {
  host::HDC dc = Port().dc;
  if (!dc || !rows || w < 1 || h < 1) return;
  static constexpr uint32_t kRops[16] = {0x00FF0062, 0x00BB0226, 0x007700E6, 0x00330008, 0x00EE0086, 0x00AA0029,
                                         0x00660046, 0x00220326, 0x00DD0228, 0x00990066, 0x00550009, 0x001100A6,
                                         0x00CC0020, 0x008800C6, 0x00440328, 0x00000042};
  uint32_t rop = mode <= 15 ? kRops[mode] : mode;
  int words = (w + 15) / 16;
  // Monochrome bitmaps keep bytes high bit first; set bits are drawn in the
  // background colour, so the image is inverted to make set bits ink.
  std::vector<uint8_t> bytes(static_cast<size_t>(words) * 2 * static_cast<size_t>(h));
  for (size_t i = 0; i < static_cast<size_t>(words) * static_cast<size_t>(h); ++i) {
    uint16_t v = static_cast<uint16_t>(~rows[i]);
    bytes[2 * i] = static_cast<uint8_t>(v >> 8);
    bytes[2 * i + 1] = static_cast<uint8_t>(v);
  }
  host::HBITMAP bitmap = host::CreateBitmap(words * 16, h, 1, 1, bytes.data());
  host::HDC source = host::CreateCompatibleDC(dc);
  host::HGDIOBJ previous = host::SelectObject(source, bitmap);
  host::BitBlt(dc, x, y, w, h, source, 0, 0, rop);
  host::SelectObject(source, previous);
  host::DeleteDC(source);
  host::DeleteObject(bitmap);
}

}  // namespace orvandel
