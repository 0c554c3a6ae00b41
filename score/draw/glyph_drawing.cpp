/*
 * Turns glyph codes into icon records drawn at the current score scale. Each glyph drawn here ends
 * in DrawRecordAt, which reads alignment, raster mode and scale from the shared ScoreScale()
 * state, so the size, alignment and XOR variants work by changing that state around a plain
 * DrawGlyph. The port's font size is kept in the same state, but there the caller has to pair
 * ResetScoreGlyphState with RestoreScoreFontSize.
 */
#include "score/draw/glyph_drawing.h"

#include <algorithm>

#include "platform/bitmap_drawing.h"
#include "platform/drawing_port.h"
#include "platform/font_cache.h"

namespace orvandel {

namespace {

constexpr uint16_t kTimeSignatureComposite = 0x8200;
constexpr uint16_t kDigitZero = 0x500;
constexpr uint16_t kCommonTime = 0x50A;
constexpr uint16_t kCutTime = 0x50B;

bool IsTimeSignature(uint16_t code) { return (code & 0xFF00) == kTimeSignatureComposite; }

int GlyphScaled(int v) {
  const ScoreScaleState& s = ScoreScale();
  return v * s.scaleNumerator / s.scaleDenominator;
}

void DrawRecordAt(int x, int y, uint16_t code) {
  ScoreScaleState& s = ScoreScale();
  host::Addr32 record = CurrentGlyphRecord(code);
  IconRecordView view(host::HostPtr(record));
  if (s.alignMode == kGlyphAlignRight) x -= GlyphScaled(view.OffsetX() + view.Width());
  // The scale counts in 1/256: 3/4 gives 192, while an unscaled glyph passes 0 and not 256.
  int scale = s.scaleNumerator == s.scaleDenominator ? 0 : s.scaleNumerator * 256 / s.scaleDenominator;
  DrawIconRecord(x, y, host::HostPtr(record), s.rasterMode, scale);
}

void DrawPlainOrComposite(int x, int y, uint16_t code) {
  if (IsTimeSignature(code)) {
    // Bits 5 to 7 hold the denominator's power of two and the low five bits the numerator: 0x8264
    // gives e = 3 and n = 4, so 4 over 8. Exponent 7 is set aside for the two signatures drawn as
    // one glyph.
    int e = (code >> 5) & 7, n = code & 31;
    if (e == 7) {
      if (n == 0) DrawRecordAt(x, y, kCommonTime);
      else if (n == 1) DrawRecordAt(x, y, kCutTime);
      return;
    }
    DrawGlyphNumber(x, y, n);
    DrawGlyphNumber(x, y + 2 * ScoreScale().metrics.pixelSpace, 1 << e);
    return;
  }
  if (code & 0x8000) return;
  DrawRecordAt(x, y, code);
}

}  // namespace

void DrawGlyph(int x, int y, uint16_t code) {
  ScoreScaleState& s = ScoreScale();
  int k = s.glyphSizeDelta;
  if (k) {
    int ppi = s.ppi;
    s.ppi = ppi + k * ppi / 16;
    SetStaffSizeMetrics(s.staffSizeIndex);
    // ppi goes back before the drawing because the metrics already hold the changed size; the
    // second SetStaffSizeMetrics rebuilds them at the true ppi. With k = -4, 96 ppi becomes 72 for
    // this glyph.
    s.ppi = ppi;
    DrawPlainOrComposite(x, y, code);
    SetStaffSizeMetrics(s.staffSizeIndex);
    return;
  }
  DrawPlainOrComposite(x, y, code);
}

void DrawGlyphScaled(int x, int y, uint16_t code, int delta, int mode) {
  ScoreScaleState& s = ScoreScale();
  s.glyphSizeDelta = std::clamp(delta, -16, 16);
  s.alignMode = mode;
  DrawGlyph(x, y, code);
  s.glyphSizeDelta = 0;
  s.alignMode = kGlyphAlignNormal;
}

void DrawGlyphXor(int x, int y, uint16_t code) {
  ScoreScaleState& s = ScoreScale();
  uint32_t saved = s.rasterMode;
  s.rasterMode = kGlyphRopXor;
  DrawGlyph(x, y, code);
  s.rasterMode = saved;
}

void DrawGlyphNumber(int x, int y, int n) {
  n = std::clamp(n, 0, 999);
  int digits[3];
  int count = 0;
  if (n >= 100) digits[count++] = n / 100;
  if (n >= 10) digits[count++] = n / 10 % 10;
  digits[count++] = n % 10;
  for (int i = 0; i < count; ++i) {
    auto code = static_cast<uint16_t>(kDigitZero + digits[i]);
    DrawRecordAt(x, y, code);
    if (i + 1 < count) {
      GlyphMetrics m;
      GetGlyphMetrics(code, &m);
      x += m.width;
    }
  }
}

void ResetScoreGlyphState() {
  ScoreScaleState& s = ScoreScale();
  s.textFont = -1;
  s.glyphSizeDelta = 0;
  s.fontSizeBefore = Port().fontSizeIndex;
}

void RestoreScoreFontSize() {
  ScoreScaleState& s = ScoreScale();
  if (s.fontSizeBefore >= 0 && Port().fontSizeIndex != s.fontSizeBefore) SetFontSize(s.fontSizeBefore);
}

}  // namespace orvandel
