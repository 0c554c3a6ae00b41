// Colour pictures drawn as text: the sources of the program's own bitmaps
// (resources/pictures/).
//
//   # comment lines and empty lines are skipped
//   = c RRGGBB     a colour: the pixel character c stands for the hex colour
//   rows           one character a pixel, all rows of the same length
//
// Colours are defined before the first row that uses them; a row holds no
// blank.  `BitmapFromArt` makes the bitmap resource (BITMAP): a 40-byte
// BITMAPINFOHEADER (24 bits, one plane) followed by the rows bottom up,
// each padded to 4 bytes, as the platform keeps bitmap resources.
#pragma once

#include <string>
#include <string_view>

namespace rescomp {

// False with "line N: what" on the first error.
bool BitmapFromArt(std::string_view source, std::string& out, std::string& error);

}  // namespace rescomp
