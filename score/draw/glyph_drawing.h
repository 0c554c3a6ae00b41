// The drawing of music glyphs at the scale of score/model/score_scale.h.
//
// Glyphs reach the port through `DrawIconRecord`; without a device context
// nothing is drawn.  User-interface thread only.
#pragma once

#include <cstdint>

#include "score/model/score_scale.h"

namespace orvandel {

void DrawGlyph(int x, int y, uint16_t code);
// With a size delta (clamped to -16..16 sixteenths) and an alignment mode
// (kGlyphAlignRight: x is the right edge); both are reset afterwards.
void DrawGlyphScaled(int x, int y, uint16_t code, int delta, int mode);
void DrawGlyphXor(int x, int y, uint16_t code);
// A number of up to three digits (0-999; negative numbers draw 0).
void DrawGlyphNumber(int x, int y, int n);

// Resets the score text font selection and the glyph size delta, and notes
// the port's font size; RestoreScoreFontSize puts that size back.
void ResetScoreGlyphState();
void RestoreScoreFontSize();

}  // namespace orvandel
