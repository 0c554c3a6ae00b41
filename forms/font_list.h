// The score's font list and the font of its text styles: the faces a text
// style's font list index names, the font a style holds, and the undo step
// a score edit prepares.
#pragma once

#include <cstdint>

namespace orvandel {

// ENTRY POINT.  The score's font list: until the score's text styles come,
// a fixed list of the faces the host bundles.  `FontListFace` answers the
// face of an index, the first face for an index outside the list;
// `FindFontIndex` the index of a face (without regard to case), -1 when it
// is not in the list.
int FontListSize();
const char* FontListFace(int index);
int FindFontIndex(const char* face);

// The font of a text style: its size in points, its first font list index
// and its face bits (1 bold, 2 italic, 4 underline).
struct StyleFontChoice {
  int16_t size = 12;
  int16_t fontIndex = 0;
  uint8_t face = 0;
  bool operator==(const StyleFontChoice&) const = default;
};
// ENTRY POINT.  The font of the text style at a byte offset of the song's
// style list (GetTextStyle): until the score's text styles come, every
// offset reads as the built-in default record (12 points, font index 0, no
// face bits) unless SetTextStyleFont gave it a font.
StyleFontChoice GetTextStyleFont(int offset);
// ENTRY POINT.  Sets a style's font name, size and face bits and its first
// font index from the name (SetTextStyleFont); until the score's text
// styles come, kept for GetTextStyleFont to answer, and nothing measured
// again.  Forgotten by ResetTextStyleFonts.
void SetTextStyleFont(int offset, const char* face, int size, int faceBits);
void ResetTextStyleFonts();

}  // namespace orvandel
