// Colour pictures described as text: the sources of the program's splash
// picture and upgrade pages (resources/pictures/).  Commands, one a line,
// drawn in order onto a canvas (later ones paint over earlier ones):
//
//   # comment lines and empty lines are skipped
//   size W H                       the canvas (first; 1 to 1024 each way)
//   depth 1 | 4 | 8                bits per pixel of the bitmap (default 8)
//   colour NAME R G B              names a colour (0-255 each)
//   background NAME                fills the canvas
//   rect X Y W H NAME              a filled box
//   frame X Y W H NAME [T]         a box outline T pixels thick (default 1)
//   hgradient X Y W H NAME1 NAME2 STEPS    left to right in STEPS bands
//   vgradient X Y W H NAME1 NAME2 STEPS    top to bottom
//   disc CX CY R NAME              a filled circle
//   ring CX CY R T NAME            a circle outline T pixels thick
//   line X1 Y1 X2 Y2 NAME [T]      a line T pixels wide (square pen)
//   poly NAME X1 Y1 X2 Y2 X3 Y3 ...   a filled polygon (even-odd rule)
//   text X Y SCALE NAME "TEXT" ["SECOND TEXT"]
//                                  capitals of the converter's own 5 x 7
//                                  pixel font (lower case drawn as upper
//                                  case; Ä Ö Ü and ß too), each pixel
//                                  SCALE x SCALE; with the `second` choice
//                                  the second text is drawn when given
//   key C NAME                     the colour of character C in art blocks
//   art X Y SCALE                  pixel rows follow, up to a line `end`;
//                                  '.' leaves the canvas as it is
//
// Coordinates may lie outside the canvas (what falls outside is cut).  The
// bitmap resource is a packed DIB: a 40-byte BITMAPINFOHEADER, the colour
// table of the colours used (at most 16 or 256), the rows bottom up padded
// to 32 bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rescomp {

inline constexpr int kPictureMaxSide = 1024;

// `second`: draw the second text of `text` commands that give one.  False
// with "line N: what" on the first error.
bool PictureFromArt(std::string_view source, bool second, std::string& out, std::string& error);

// The 5 x 7 glyph of the font for a Windows-1252 character (upper case):
// seven rows, bit 4 the leftmost pixel; null for a character it lacks.
const uint8_t* PictureFontGlyph(unsigned char c);

}  // namespace rescomp
