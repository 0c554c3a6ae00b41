// Icons drawn as text: the sources of the program's window icons
// (resources/icons/).
//
//   # comment lines and empty lines are skipped
//   32 rows of 32 characters, one a pixel:
//     '.' transparent   'X' black       'o' white     'g' light grey
//     'd' dark grey     'b' dark blue   'B' blue      'r' dark red
//     'R' red           'y' yellow      'G' green     'c' cyan
//
// `IconImageFromArt` makes the icon image resource (ICON): a 40-byte
// BITMAPINFOHEADER (32 x 64, one plane, 32 bits), the colour rows bottom
// up, then the AND mask rows bottom up (1 where the screen shows through).
// `IconGroupFromArt` makes the icon directory (GROUP_ICON) that names one
// such image by its id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rescomp {

inline constexpr size_t kIconImageBytes = 40 + 32 * 32 * 4 + 32 * 4;
inline constexpr size_t kIconGroupBytes = 6 + 14;

// False with "line N: what" on the first error.
bool IconImageFromArt(std::string_view source, std::string& out, std::string& error);
// The directory of one 32 x 32 32-bit image with resource id `imageId`; the
// art is checked as for the image.
bool IconGroupFromArt(std::string_view source, uint16_t imageId, std::string& out, std::string& error);

}  // namespace rescomp
