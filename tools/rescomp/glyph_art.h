// One-bit glyphs drawn as text: the sources of the program's built-in
// icons, tool icons and state icons (resources/glyphs/).
//
//   # comment lines and empty lines are skipped
//   record icon | record small     which record the glyph becomes
//   offset X Y                     (small records only) where it is drawn
//                                  from the point given, default 0 0
//   rows of '@' (ink) and '.' (paper), all of one width from 1 to 64
//
// A built-in icon record: u16 height, u16 width, then the rows.  A small
// bitmap record: u16 height, u16 0, u16 0, u16 width, i16 x offset, i16 y
// offset, then the rows.  Rows are (width + 15) / 8 bytes rounded down to
// even, the leftmost pixel in the highest bit of the first byte; ink is a
// clear bit (a monochrome blit draws clear bits in the text colour), paper
// a set bit.  A small record of 7 rows is refused: a first word of 7 marks
// a cached bitmap of the drawing layer.
#pragma once

#include <string>
#include <string_view>

namespace rescomp {

inline constexpr size_t kIconRecordHeader = 4;
inline constexpr size_t kSmallRecordHeader = 12;
inline constexpr int kGlyphMaxWidth = 64;
inline constexpr int kGlyphMaxRows = 64;

// The bytes of one row of a glyph `width` pixels wide.
constexpr size_t GlyphRowBytes(int width) { return static_cast<size_t>(((width + 15) / 8) & ~1); }

// False with "line N: what" on the first error.
bool GlyphRecordFromArt(std::string_view source, std::string& out, std::string& error);

}  // namespace rescomp
