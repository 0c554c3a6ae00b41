// The score's font list: the faces a text style's font list index names.
#pragma once

namespace orvandel {

// ENTRY POINT.  The score's font list: until the score's text styles come,
// a fixed list of the faces the host bundles.  `FontListFace` answers the
// face of an index, the first face for an index outside the list;
// `FindFontIndex` the index of a face (without regard to case), -1 when it
// is not in the list.
int FontListSize();
const char* FontListFace(int index);
int FindFontIndex(const char* face);

}  // namespace orvandel
