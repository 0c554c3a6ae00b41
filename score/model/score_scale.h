// The scale of score drawing: the staff sizes and zoom steps, the symbol
// set and its scale a staff size chooses, the staff metrics and the glyph
// metrics that layout measures with.
//
// Score layout is measured in 1/1024 inch; `ScorePpi` pixels per inch turn
// it into pixels (L x ppi >> 10), and a size percentage shrinks or enlarges
// the staff being drawn.  `SetStaffSizeMetrics` chooses the symbol set and
// its scale for a staff size and computes the staff metrics the drawing
// routines read; it caches its inputs and recomputes only on a change.
// The scale state is one process-wide state that belongs to whoever draws
// (a score window from its zoom step, the print job from the printer's
// resolution).  The drawing of the glyphs is score/draw/glyph_drawing.h.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// Raster operations of glyph drawing: the ink painted in the port's text
// colour (15597702), or destination XNOR source for drag feedback.
inline constexpr uint32_t kGlyphRopPaint = 0x00EE0086;
inline constexpr uint32_t kGlyphRopXor = 0x00990066;
inline constexpr int kGlyphAlignNormal = -1;
inline constexpr int kGlyphAlignRight = 2;

// Staff space in layout units by staff size index 0-10.
int StaffSizeLayoutSpace(int index);
// `ScorePpi` by zoom step 0-10.
int ZoomStepPpi(int step);

struct StaffMetrics {
  int staffSpace = 0;       // layout units
  int halfSpace = 0;        // layout units
  int spaceAndHalf = 0;     // layout units
  int pixelSpace = 1;       // pixels, at least 1
  int halfPixelSpace = 0;   // pixels
  int headWidth[3] = {};    // glyphs 0x200, 0x201, 0x202: x offset + width, scaled
  int wideHeadWidth[3] = {};
  int blackHeadWidth = 0;   // headWidth[2]
};

struct ScoreScaleState {
  int ppi = 72;  // ScorePpi
  bool highResolution = false;
  int sizePercent = 100;  // ScaleSizePercent
  int staffSizeIndex = 0;
  int glyphSizeDelta = 0;  // sixteenths, -16 .. 16
  uint32_t rasterMode = kGlyphRopPaint;
  int alignMode = kGlyphAlignNormal;
  bool printing = false;  // the score is being printed
  // The symbol set chosen and its scale numerator / denominator.
  int set = 0;
  int scaleNumerator = 1;
  int scaleDenominator = 1;
  StaffMetrics metrics;
  // The inputs of the last SetStaffSizeMetrics (-1: none yet).
  int cachedIndex = -1, cachedPpi = -1, cachedPercent = -1;
  // The score text font chosen (-1 none) and the port's font size before
  // score drawing began (-1 not noted).
  int textFont = -1;
  int fontSizeBefore = -1;
};
ScoreScaleState& ScoreScale();
const StaffMetrics& CurrentStaffMetrics();

// Sets ScorePpi and the high-resolution flag (above 180); 1 when changed.
int SetScoreResolution(int ppi);
// Unless printing: clamps the window's zoom step to 10 and sets ScorePpi
// from the zoom table.
void SetScoreZoom(host::Addr32 window);
// The zoom step 10..1 of the first zoom-table value from 360 down that is
// below ppi; 0 when none is.
int ZoomStepForValue(int ppi);
// The size percentage (100 for the reset); 1 when changed.
int SetScoreScalePercent(int percent);
int ResetScoreScalePercent();
// Selects the staff size (clamped to 0-10), the symbol set and its scale
// and computes the staff metrics; 0 when index, ppi and percentage are
// those of the previous call, else 1.
int SetStaffSizeMetrics(int index);
// How often SetStaffSizeMetrics recomputed (for the cache's tests).
int StaffMetricsComputations();

// Called once when a set is indexed on first use (the score window's text
// measures depend on the sets); none by default.
using SymbolSetIndexedHook = void (*)();
void SetSymbolSetIndexedHook(SymbolSetIndexedHook hook);

struct GlyphMetrics {
  int16_t x = 0, y = 0, width = 0, height = 0;
};
void GetGlyphMetrics(uint16_t code, GlyphMetrics* out);
// The record a plain code draws with in the current set (the missing glyph
// when there is none).
host::Addr32 CurrentGlyphRecord(uint16_t code);

// a + (a x k + 8) / 16.
int ScaleBySixteenths(int a, int k);
// Tests: the whole state back to the start.
void ResetScoreScaleForTesting();

}  // namespace orvandel
