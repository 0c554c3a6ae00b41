// The transport window's own glyphs: the symbols of its buttons and the
// song icon of its icon field (icon 905), drawn from lines, polygons and
// ellipses in the text colour so that they scale with the button.
// User-interface thread only.
#pragma once

namespace orvandel {

enum TransportGlyph : int {
  kGlyphRecord,
  kGlyphPause,
  kGlyphPlay,
  kGlyphStop,
  kGlyphCycle,
  kGlyphPunch,
  kGlyphRewind,
  kGlyphForward,
  kGlyphClick,
  kGlyphRestart,
  kGlyphSync,
  kTransportGlyphCount
};
inline constexpr int kTransportSongIcon = 905;

// Draws a glyph centred in the box (x, y, w, h).  Unknown glyphs draw
// nothing.
void DrawTransportGlyph(int glyph, int x, int y, int w, int h);
// The song icon (905): a page with a note, in a box of w x h.
void DrawTransportIcon(int icon, int x, int y, int w, int h);

}  // namespace orvandel
