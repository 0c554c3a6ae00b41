// ENTRY POINT: see drawing_port.h.
#include "platform/drawing_port.h"

#include <array>

#include "forms/color_records.h"
#include "host/gdi.h"

namespace orvandel {
namespace {

inline constexpr int kSizeSlots = 24;

struct FontCache {
  std::array<host::HFONT, kSizeSlots * 16> fonts{};
  std::array<FontMetrics, kSizeSlots> metrics{};
  host::HDC measureDC = 0;
};

FontCache& Fonts() {
  static FontCache cache;
  return cache;
}

int SlotOf(int index) {
  switch (index) {
    case 100: return 10;
    case 101: return 12;
    case 102: return 16;
    default: return index;
  }
}

int CellHeightOf(int slot) {
  if (slot == 0) return 12;
  if (slot == 1) return 14;
  if (slot == 2) return 16;
  return slot;
}

host::HDC MeasureDC() {
  FontCache& c = Fonts();
  if (!c.measureDC) c.measureDC = host::CreateCompatibleDC(0);
  return c.measureDC;
}

host::HFONT FontFor(int slot, uint16_t style) {
  FontCache& c = Fonts();
  size_t at = static_cast<size_t>(slot * 16 + (style & 0x0D));
  if (!c.fonts[at]) {
    c.fonts[at] = host::CreateFont(CellHeightOf(slot), 0, 0, 0, (style & kStyleBold) ? 700 : 400,
                                   (style & kStyleItalic) ? 1 : 0, (style & kStyleUnderline) ? 1 : 0, 0, 0, 7, 0, 0,
                                   0x20, "");
  }
  return c.fonts[at];
}

const FontMetrics& MeasuredMetrics(int slot) {
  FontCache& c = Fonts();
  FontMetrics& m = c.metrics[static_cast<size_t>(slot)];
  if (m.lineHeight == 0) {
    host::HDC dc = MeasureDC();
    host::HGDIOBJ previous = host::SelectObject(dc, FontFor(slot, 0));
    host::TEXTMETRIC tm{};
    host::GetTextMetrics(dc, &tm);
    host::SIZE eight{};
    host::GetTextExtentPoint32(dc, "8", 1, &eight);
    host::SelectObject(dc, previous);
    m.ascent = static_cast<int16_t>(tm.tmAscent);
    m.lineHeight = static_cast<int16_t>(tm.tmAscent + tm.tmDescent);
    m.charWidth = static_cast<int16_t>(eight.cx);
  }
  return m;
}

void ApplySize(int index) {
  DrawingPort& p = Port();
  p.fontSizeIndex = static_cast<int16_t>(index);
  const FontMetrics& m = MeasuredMetrics(SlotOf(index));
  p.lineHeight = m.lineHeight;
  p.charWidth = m.charWidth;
  p.ascent = m.ascent;
  if (p.dc) SelectFontForSize();
}

host::COLORREF ColorOfRecord(const ColorRecord& r) {
  return host::PALETTERGB(r.red >> 8, r.green >> 8, r.blue >> 8);
}

}  // namespace

DrawingPort& Port() {
  static DrawingPort port;
  return port;
}

int NormalizeFontSize(int index) {
  if (index < 0) return 0;
  if ((index >= 0 && index < kSizeSlots) || (index >= 100 && index <= 102)) return index;
  return kSizeSlots - 1;
}

void SetFontSize(int index) {
  index = NormalizeFontSize(index);
  if (index == Port().fontSizeIndex) return;
  ApplySize(index);
}

void ForceFontSize(int index) { ApplySize(NormalizeFontSize(index)); }

void SelectFontForSize() {
  DrawingPort& p = Port();
  int slot = SlotOf(p.fontSizeIndex < 0 ? 0 : p.fontSizeIndex);
  if (slot >= kSizeSlots) return;
  host::HDC dc = p.dc ? p.dc : MeasureDC();
  host::SelectObject(dc, FontFor(slot, p.fontStyle));
}

void UseDialogFontSize() {
  SetFontSize(2);
  Port().standardLineHeight = Port().lineHeight;
}

FontMetrics FontMetricsOf(int index) { return MeasuredMetrics(SlotOf(NormalizeFontSize(index))); }

void SetTextColorEntry(const ColorRecord* record) {
  if (!record) return;
  DrawingPort& p = Port();
  p.textColor = ColorOfRecord(*record);
  if (p.dc) host::SetTextColor(p.dc, p.textColor);
}

void SetBackColorEntry(const ColorRecord* record) {
  if (!record) return;
  DrawingPort& p = Port();
  p.backColor = ColorOfRecord(*record);
  if (p.dc) host::SetBkColor(p.dc, p.backColor);
}

void ResetDrawingPortForTesting() { Port() = DrawingPort{}; }

}  // namespace orvandel
