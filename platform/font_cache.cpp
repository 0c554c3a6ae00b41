/*
 * Creates fonts on first use, by size slot and style, and measures each slot from its plain font.
 * Setting a size stores its index in the drawing port, selects the matching font into the port's
 * DC if there is one, and copies the slot's measures into the port. Fonts and measures live in one
 * shared state until FreeFontCache drops them. A port size index of -1 means no size is set, so
 * the next SetFontSize always goes through.
 */
#include "platform/font_cache.h"

#include <array>
#include <cstring>

#include "host/gdi.h"
#include "host/gdi/font.h"
#include "host/kernel/profile.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

struct FontCacheState {
  // Indexed by slot * 16 + (style & 0x0D): slot 12 with style 0x05 is entry 197.
  std::array<host::HFONT, kFontSizeSlots * 16> fonts{};
  // Per size slot, 0 = not yet measured.
  std::array<uint8_t, kFontSizeSlots> charWidth{};
  // A nonzero height here is what marks a slot as measured.
  std::array<uint8_t, kFontSizeSlots> lineHeight{};
  std::array<uint8_t, kFontSizeSlots> ascent{};
  bool faceRead = false;
  std::string face;
  host::HDC screenDC = 0;
};

FontCacheState& FontCacheStore() {
  static FontCacheState state;
  return state;
}

const std::string& Face() {
  FontCacheState& c = FontCacheStore();
  // The flag, not the text, tells whether the profile was read, so an empty face is not looked up
  // again on each call.
  if (!c.faceRead) {
    char buffer[host::LF_FACESIZE + 8] = {};
    host::GetProfileString(kProgramIniSection, "Font", "", buffer, sizeof buffer);
    c.face.assign(buffer, strnlen(buffer, kFontFaceMaxChars));
    c.faceRead = true;
  }
  return c.face;
}

bool IsStockFont(host::HFONT font) { return font && font == host::GetStockObject(host::SYSTEM_FONT); }

// The system font's cell height (ascent plus descent).
int SystemFontHeight() {
  host::HDC dc = ScreenMeasureDC();
  host::HGDIOBJ previous = host::SelectObject(dc, host::GetStockObject(host::SYSTEM_FONT));
  host::FontHeights heights;
  host::GetFontHeights(dc, &heights);
  host::SelectObject(dc, previous);
  return heights.ascent + heights.descent;
}

int CellHeightOfSlot(int slot) {
  if (slot == 0) return 12;
  if (slot == 1) return 14;
  if (slot == 2) {
    int h = SystemFontHeight();
    return h > 16 ? 16 : h;
  }
  return slot;
}

host::HFONT MakeFont(int slot, uint16_t style) {
  // Size 2 is the system font itself while it is small enough.
  if (slot == 2 && (style & 0x0D) == 0 && SystemFontHeight() <= 16) {
    return static_cast<host::HFONT>(host::GetStockObject(host::SYSTEM_FONT));
  }
  host::LOGFONT lf{};
  // A positive lfHeight asks for a cell height; a negative one would ask for a character height.
  lf.lfHeight = CellHeightOfSlot(slot);
  lf.lfWeight = (style & kStyleBold) ? 700 : 400;
  lf.lfItalic = (style & kStyleItalic) ? 1 : 0;
  lf.lfUnderline = (style & kStyleUnderline) ? 1 : 0;
  const std::string& face = Face();
  if (face.empty()) {
    lf.lfOutPrecision = host::OUT_TT_ONLY_PRECIS;
    lf.lfPitchAndFamily = host::FF_SWISS;
  }
  std::memcpy(lf.lfFaceName, face.data(), face.size());  // at most 31 bytes and the zero
  return host::CreateFontIndirect(&lf);
}

// Styled fonts of a slot share the measures taken here from the plain one, and the width of the
// digit 8 serves as the character width.
void Measure(int slot, host::HFONT plain) {
  FontCacheState& c = FontCacheStore();
  host::HDC dc = ScreenMeasureDC();
  host::HGDIOBJ previous = host::SelectObject(dc, plain);
  host::FontHeights heights;
  host::GetFontHeights(dc, &heights);
  host::SIZE eight{};
  host::GetTextExtentPoint32(dc, "8", 1, &eight);
  host::SelectObject(dc, previous);
  auto s = static_cast<size_t>(slot);
  c.ascent[s] = static_cast<uint8_t>(heights.ascent);
  c.lineHeight[s] = static_cast<uint8_t>(heights.ascent + heights.descent);
  c.charWidth[s] = static_cast<uint8_t>(eight.cx);
}

bool Measured(int slot) { return FontCacheStore().lineHeight[static_cast<size_t>(slot)] != 0; }

void MakeMetricsCurrent(int slot) {
  // CachedFont is called for its side effect: making the plain font measures the slot.
  if (!Measured(slot)) CachedFont(slot, 0);
  DrawingPort& p = Port();
  auto s = static_cast<size_t>(slot);
  p.lineHeight = FontCacheStore().lineHeight[s];
  p.charWidth = FontCacheStore().charWidth[s];
  p.ascent = FontCacheStore().ascent[s];
}

void ApplySize(int index) {
  DrawingPort& p = Port();
  // Must come before SelectFontForSize, which reads the index from the port. The index is stored
  // unmapped, so 101 stays 101 while its font and measures come from slot 12.
  p.fontSizeIndex = static_cast<int16_t>(index);
  if (p.dc) SelectFontForSize();
  MakeMetricsCurrent(FontSlotOf(index));
}

}  // namespace

host::HDC ScreenMeasureDC() {
  FontCacheState& c = FontCacheStore();
  // An information context is enough for measuring. It is made once, and FreeFontCache leaves it
  // open.
  if (!c.screenDC) c.screenDC = host::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  return c.screenDC;
}

int NormalizeFontSize(int index) {
  if (index < 0) return 0;
  if (index < kFontSizeSlots || (index >= 100 && index <= 102)) return index;
  return kFontSizeSlots - 1;
}

int FontSlotOf(int index) {
  switch (index) {
    case 100: return 10;
    case 101: return 12;
    case 102: return 16;
    default: return index;
  }
}

host::HFONT CachedFont(int slot, uint16_t style) {
  if (slot < 0 || slot >= kFontSizeSlots) return 0;
  FontCacheState& c = FontCacheStore();
  // A styled font of a size is made only after its plain one (which
  // measures the size).
  size_t plainAt = static_cast<size_t>(slot * 16);
  if (!c.fonts[plainAt]) {
    c.fonts[plainAt] = MakeFont(slot, 0);
    if (c.fonts[plainAt]) Measure(slot, c.fonts[plainAt]);
  }
  size_t at = plainAt + (style & 0x0D);
  // A failed creation leaves 0 in the entry, so the next call tries again.
  if (!c.fonts[at]) c.fonts[at] = MakeFont(slot, style);
  return c.fonts[at];
}

void SetFontSize(int index) {
  index = NormalizeFontSize(index);
  // Only the size is compared, so a changed style or DC goes unnoticed here; ForceFontSize applies
  // the size regardless.
  if (index == Port().fontSizeIndex) return;
  ApplySize(index);
}

void ForceFontSize(int index) { ApplySize(NormalizeFontSize(index)); }

void SelectFontForSize() {
  DrawingPort& p = Port();
  if (p.fontSizeIndex < 0) return;
  int slot = FontSlotOf(p.fontSizeIndex);
  if (slot >= kFontSizeSlots) return;
  host::HFONT font = CachedFont(slot, p.fontStyle);
  if (font) host::SelectObject(p.dc ? p.dc : ScreenMeasureDC(), font);
}

void SetFontMetricsOnly(int index) {
  DrawingPort& p = Port();
  p.savedFontSize = p.fontSizeIndex;
  int slot = FontSlotOf(NormalizeFontSize(index));
  if (!Measured(slot)) {
    // Measured by selecting it, after which the DC's font is put back.
    host::HDC dc = p.dc ? p.dc : ScreenMeasureDC();
    host::HGDIOBJ previous = host::GetCurrentObject(dc, host::OBJ_FONT);
    host::HFONT font = CachedFont(slot, p.fontStyle);
    if (font) host::SelectObject(dc, font);
    if (previous) host::SelectObject(dc, previous);
  }
  MakeMetricsCurrent(slot);
  // The port now has this size's measures while its DC still holds the old font. With -1 stored,
  // the SetFontSize in PopFont cannot return early and puts font and measures back in step.
  p.fontSizeIndex = -1;
}

void PushSmallFont() {
  // Only one size is saved, so pushes do not nest: a second push in a row saves 100 over the first
  // size.
  Port().savedFontSize = Port().fontSizeIndex;
  SetFontSize(100);
}

void PopFont() { SetFontSize(Port().savedFontSize); }

void UseDialogFontSize() {
  SetFontSize(2);
  Port().standardLineHeight = Port().lineHeight;
}

// Answers the measures of a size without changing the port's size, font or measures.
FontMetrics FontMetricsOf(int index) {
  int slot = FontSlotOf(NormalizeFontSize(index));
  if (!Measured(slot)) CachedFont(slot, 0);
  auto s = static_cast<size_t>(slot);
  return FontMetrics{FontCacheStore().lineHeight[s], FontCacheStore().charWidth[s], FontCacheStore().ascent[s]};
}

std::string FontFaceName() { return Face(); }

void FreeFontCache() {
  FontCacheState& c = FontCacheStore();
  // A DC may still hold one of them: give every DC we use a stock font first.
  if (c.screenDC) host::SelectObject(c.screenDC, host::GetStockObject(host::SYSTEM_FONT));
  if (Port().dc) host::SelectObject(Port().dc, host::GetStockObject(host::SYSTEM_FONT));
  for (host::HFONT& f : c.fonts) {
    // Slot 2 may hold the stock system font, which belongs to the host and is not deleted.
    if (f && !IsStockFont(f)) host::DeleteObject(f);
    f = 0;
  }
  // Measures must be cleared together with the fonts: CachedFont measures only when it makes a
  // plain font, so a zeroed height beside a kept font would stay zero.
  c.charWidth.fill(0);
  c.lineHeight.fill(0);
  c.ascent.fill(0);
  c.faceRead = false;
  c.face.clear();
  // Makes the next SetFontSize select a newly made font in place of the stock one, even for the
  // size used before.
  Port().fontSizeIndex = -1;
}

}  // namespace orvandel
