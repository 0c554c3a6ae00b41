/*
 * Fills a box through a GDI pattern brush that one static PatternBrush keeps between calls. A call
 * with a new pattern address builds the brush before the box and the DC are checked, so the brush
 * is kept even when nothing is drawn.
 */
#include "platform/pattern_fill.h"

#include "host/gdi/bitmap.h"
#include "host/gdi/dc.h"
#include "host/gdi/objects.h"
#include "host/gdi/pen_brush.h"
#include "host/gdi/shapes.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

struct PatternBrush {
  // Compared by address only, so bytes changed in place keep the old brush until null releases it.
  const uint8_t* pattern = nullptr;
  host::HBITMAP bitmap = 0;
  host::HBRUSH brush = 0;
};

PatternBrush& Kept() {
  static PatternBrush kept;
  return kept;
}

}  // namespace

void FillPattern8(int x, int y, int w, int h, const uint8_t* pattern) {
  PatternBrush& k = Kept();
  if (!pattern) {
    if (k.brush) host::DeleteObject(k.brush);
    if (k.bitmap) host::DeleteObject(k.bitmap);
    k.brush = 0;
    k.bitmap = 0;
    k.pattern = nullptr;
    return;
  }
  if (pattern != k.pattern || !k.brush) {
    if (k.brush) host::DeleteObject(k.brush);
    if (k.bitmap) host::DeleteObject(k.bitmap);
    // One-bit rows padded to 16 bits.  A monochrome brush paints its clear
    // bits in the text colour, so the pattern's ink bits go in cleared.
    uint8_t rows[16] = {};
    // A pattern row 0x81 is stored as 0x7E in the even byte; the odd byte is padding.
    for (int i = 0; i < 8; ++i) rows[i * 2] = static_cast<uint8_t>(~pattern[i]);
    k.bitmap = host::CreateBitmap(8, 8, 1, 1, rows);
    k.brush = host::CreatePatternBrush(k.bitmap);
    k.pattern = pattern;
  }
  DrawingPort& port = Port();
  if (!port.dc || w <= 0 || h <= 0) return;
  host::COLORREF oldText = host::SetTextColor(port.dc, port.textColor);
  host::COLORREF oldBack = host::SetBkColor(port.dc, port.backColor);
  host::RECT box{x, y, x + w, y + h};
  host::FillRect(port.dc, &box, k.brush);
  host::SetTextColor(port.dc, oldText);
  host::SetBkColor(port.dc, oldBack);
}

}  // namespace orvandel
