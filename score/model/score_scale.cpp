/*
 * Turns a staff size, a resolution and a percentage into a symbol set, a scale fraction and
 * measured widths. The setters for resolution and percentage only store their value; the metrics
 * follow at the next SetStaffSizeMetrics, which compares all three inputs with those of its last
 * run. Glyph measuring reads the same state, so a caller sets resolution and percentage first,
 * then the staff size, and measures last.
 */
#include "score/model/score_scale.h"

#include <algorithm>
#include <array>

#include "platform/bitmap_drawing.h"
#include "platform/editor_window_record.h"
#include "score/model/symbol_sets.h"

namespace orvandel {

namespace {

constexpr std::array<int, 11> kStaffSizeTable = {32, 36, 41, 48, 56, 62, 65, 71, 76, 82, 94};
constexpr std::array<int, 11> kZoomTable = {16, 24, 36, 48, 72, 90, 144, 180, 240, 300, 360};

// A symbol set and the fraction its glyphs are scaled by: at 8 pixels set 5 is drawn at 8/12, at
// 12 pixels unscaled.
struct GlyphSetChoice {
  int8_t set, numerator, denominator;
};
// By pixel staff space 0-20.
constexpr std::array<GlyphSetChoice, 21> kGlyphSetChoice = {{
    {0, 1, 2}, {0, 1, 2}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1},
    {4, 1, 1}, {5, 8, 12}, {5, 9, 12}, {5, 10, 12}, {5, 11, 12}, {5, 1, 1}, {5, 1, 1},
    {5, 14, 12}, {6, 15, 20}, {6, 16, 20}, {6, 17, 20}, {6, 18, 20}, {6, 1, 1}, {6, 1, 1},
}};

struct ScaleState {
  ScoreScaleState scale;
  int computations = 0;
  SymbolSetIndexedHook indexedHook = nullptr;
};
ScaleState& State() {
  static ScaleState state;
  return state;
}

constexpr uint16_t kTimeSignatureComposite = 0x8200;
constexpr uint16_t kDigitZero = 0x500;

bool IsTimeSignature(uint16_t code) { return (code & 0xFF00) == kTimeSignatureComposite; }

// Indexes a set the first time it is needed, before any glyph is looked up in it, and then tells
// the hook.
host::Addr32 CurrentSetBlock() {
  ScoreScaleState& s = State().scale;
  host::Addr32 block = SymbolSetAddress(s.set);
  if (block && !IsSymbolSetIndexed(s.set)) {
    BuildGlyphIndex(block);
    if (State().indexedHook) State().indexedHook();
  }
  return block;
}

// Multiplies before dividing and drops the remainder: 10 at 8/12 gives 80 / 12 = 6.
int GlyphScaled(int v) {
  const ScoreScaleState& s = State().scale;
  return v * s.scaleNumerator / s.scaleDenominator;
}

void ComputeMetrics(int index) {
  ScoreScaleState& s = State().scale;
  ++State().computations;
  index = std::clamp(index, 0, 10);
  s.staffSizeIndex = index;
  StaffMetrics& m = s.metrics;
  int d = kStaffSizeTable[static_cast<size_t>(index)];
  m.staffSpace = d;
  m.halfSpace = d / 2;
  m.spaceAndHalf = d * 6 / 4;
  // Index 3 at 100 percent and 72 ppi gives 48 x 72 = 3456, and 3456 >> 10 = 3 pixels; tiny
  // results are raised to 1.
  int px = ((s.sizePercent * d / 100) * s.ppi) >> 10;
  if (px <= 0) px = 1;
  if (px <= 20) {
    const GlyphSetChoice& c = kGlyphSetChoice[static_cast<size_t>(px)];
    s.set = c.set;
    s.scaleNumerator = c.numerator;
    s.scaleDenominator = c.denominator;
  } else {
    // Beyond the table the largest set is stretched: 30 pixels give 30/20.
    s.set = 6;
    s.scaleNumerator = px;
    s.scaleDenominator = 20;
  }
  if (s.scaleDenominator <= 0) s.scaleDenominator = 1;
  CurrentSetBlock();
  m.pixelSpace = px;
  m.halfPixelSpace = px / 2;
  // Needs the set and fraction chosen above, because GetGlyphMetrics scales by them.
  for (int i = 0; i < 3; ++i) {
    GlyphMetrics g;
    GetGlyphMetrics(static_cast<uint16_t>(0x200 + i), &g);
    m.headWidth[i] = g.x + g.width;
    // One and a half head widths, rounded up: 7 gives 22 / 2 = 11.
    m.wideHeadWidth[i] = (3 * m.headWidth[i] + 1) / 2;
  }
  m.blackHeadWidth = m.headWidth[2];
}

}  // namespace

int StaffSizeLayoutSpace(int index) { return kStaffSizeTable[static_cast<size_t>(std::clamp(index, 0, 10))]; }
int ZoomStepPpi(int step) { return kZoomTable[static_cast<size_t>(std::clamp(step, 0, 10))]; }

ScoreScaleState& ScoreScale() { return State().scale; }
const StaffMetrics& CurrentStaffMetrics() { return State().scale.metrics; }

int SetScoreResolution(int ppi) {
  ScoreScaleState& s = State().scale;
  if (s.ppi == ppi) return 0;
  s.ppi = ppi;
  s.highResolution = ppi > 180;
  return 1;
}

void SetScoreZoom(host::Addr32 window) {
  if (State().scale.printing || !window) return;
  EditorWindowRef w(window);
  if (w.ZoomH() > 10) w.SetZoomH(10);
  SetScoreResolution(kZoomTable[w.ZoomH()]);
}

int ZoomStepForValue(int ppi) {
  // The comparison is strict: 72 gives step 3 (48), and 16 or less falls through to 0.
  for (int step = 10; step >= 1; --step)
    if (kZoomTable[static_cast<size_t>(step)] < ppi) return step;
  return 0;
}

int SetScoreScalePercent(int percent) {
  ScoreScaleState& s = State().scale;
  if (s.sizePercent == percent) return 0;
  s.sizePercent = percent;
  return 1;
}
int ResetScoreScalePercent() { return SetScoreScalePercent(100); }

int SetStaffSizeMetrics(int index) {
  ScoreScaleState& s = State().scale;
  // The index is compared as passed, before clamping, so 12 followed by 10 computes twice with the
  // same result.
  if (index == s.cachedIndex && s.ppi == s.cachedPpi && s.sizePercent == s.cachedPercent) return 0;
  s.cachedIndex = index;
  s.cachedPpi = s.ppi;
  s.cachedPercent = s.sizePercent;
  ComputeMetrics(index);
  return 1;
}

int StaffMetricsComputations() { return State().computations; }
void SetSymbolSetIndexedHook(SymbolSetIndexedHook hook) { State().indexedHook = hook; }

host::Addr32 CurrentGlyphRecord(uint16_t code) { return LookupGlyph(CurrentSetBlock(), code); }

void GetGlyphMetrics(uint16_t code, GlyphMetrics* out) {
  if (!out) return;
  // Codes with the top bit set, other than time signatures, have no glyph record here and measure
  // as a square of one staff space.
  if ((code & 0x8000) && !IsTimeSignature(code)) {
    int s = State().scale.metrics.pixelSpace;
    *out = GlyphMetrics{0, 0, static_cast<int16_t>(s), static_cast<int16_t>(s)};
    return;
  }
  uint16_t plain = IsTimeSignature(code) ? kDigitZero : code;
  IconRecordView view(host::HostPtr(CurrentGlyphRecord(plain)));
  out->x = static_cast<int16_t>(GlyphScaled(view.OffsetX()));
  out->y = static_cast<int16_t>(GlyphScaled(view.OffsetY()));
  out->width = static_cast<int16_t>(GlyphScaled(view.Width()));
  int rows = GlyphScaled(view.Rows());
  // Two digits stacked with one pixel between them: digits 10 high give 21.
  out->height = static_cast<int16_t>(IsTimeSignature(code) ? 2 * rows + 1 : rows);
}

// Adding 8 rounds to the nearest sixteenth part: a = 20, k = 4 gives 20 + 88 / 16 = 25.
int ScaleBySixteenths(int a, int k) { return a + (a * k + 8) / 16; }

void ResetScoreScaleForTesting() {
  State().scale = ScoreScaleState{};
  State().computations = 0;
  State().indexedHook = nullptr;
}

}  // namespace orvandel
