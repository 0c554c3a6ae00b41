// The table of the score's music symbols: every glyph code the score draws,
// what it shows, and the rule that draws it (our own shapes, in staff
// spaces, relative to the glyph's anchor).  Anchors follow how the score
// places glyphs:
//   group 0   flags from the stem end (x = the stem, y = its tip); dots from
//             their left edge, centred on their line or space; repeat dots
//             from the top line of a five-line staff
//   group 1   clefs from their left edge on their sign line (G clef: the
//             curl around the line; F clef: the head on the line; C clef:
//             centred on the line; percussion and tablature: the middle
//             line); the octave mark from its top-left, the tuplet mark from
//             its centre
//   group 2   heads from their left edge, centred on their line or space
//   group 3   rests from the top line of a five-line staff (the quarter rest
//             stands in the middle of the staff)
//   group 4   accidentals from their left edge, centred on the note's line
//   group 5   digits from their top-left, two staff spaces tall; common and
//             cut time centred on the middle line of a figure pair drawn from
//             the top line
//   6-13      marks and free symbols centred on a black head's middle
//   14-16     palette notes, bar-line icons, slur, hairpin and key icons
//             from their left edge on the middle of their picture
// Indexes left unnamed by the score get meanings of ours, named here.
#pragma once

#include <cstdint>
#include <span>

#include "tools/symbolgen/glyph_canvas.h"

namespace symbolgen {

struct GlyphRule {
  uint16_t code;
  // How many consecutive slots the record fills (2: the next code is the
  // same picture, as for a mark that looks the same above and below).
  uint8_t slots;
  const char* meaning;
  void (*draw)(GlyphCanvas& canvas);
};

// Every rule, by code, each group's indexes consecutive from 0.
std::span<const GlyphRule> GlyphRules();

inline constexpr int kSymbolSetCount = 7;
// Design staff space in pixels and group count of each set.
int SetDesignSpace(int set);
int SetGroupCount(int set);

}  // namespace symbolgen
