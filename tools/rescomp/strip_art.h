// Strips of one-bit images drawn as text: the sources of the small icons,
// the icon sets of the button captions (resources/strips/).
//
//   # comment lines and empty lines are skipped
//   size W H pad P      once, first: every image is W x H pixels, each row
//                       padded to P bits (8, 16 or 32)
//   image [words]       starts the next image (the words are a note)
//   rows of '@' (ink) and '.' (paper), W wide, H of them per image
//
// A strip resource: u16 image count, u16 width, u16 height, u16 row bytes,
// then the images one after the other, rows top down, the leftmost pixel in
// the highest bit of the first byte; ink is a clear bit (a monochrome blit
// draws clear bits in the text colour), paper a set bit.
#pragma once

#include <string>
#include <string_view>

namespace rescomp {

inline constexpr size_t kStripHeader = 8;
inline constexpr int kStripMaxSide = 64;
inline constexpr int kStripMaxImages = 255;

// False with "line N: what" on the first error.
bool StripFromArt(std::string_view source, std::string& out, std::string& error);

}  // namespace rescomp
