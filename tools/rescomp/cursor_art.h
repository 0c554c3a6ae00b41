// Cursor records drawn as text: the sources of the program's built-in
// 32 x 32 cursors (resources/cursors/).
//
//   # comment lines and empty lines are skipped
//   hotspot X Y
//   32 rows of 32 characters:
//     '.'  transparent (the screen shows through)
//     'X'  black
//     'o'  white
//
// The resource is the cursor record the program reads: i16 hot-spot x,
// i16 hot-spot y (little-endian), then 32 rows of 4 bytes of the first
// plane (the AND mask: 1 where the screen shows through), then 32 rows of 4
// bytes of the second plane (1 where the cursor is white), leftmost pixel in
// the highest bit.
//
// The same art also makes a cursor resource that the system loads by id:
// `CursorImageFromArt` the image (CURSOR): i16 hot-spot x and y, a 40-byte
// BITMAPINFOHEADER (32 x 64, one plane, one bit), the colour table black
// and white, the colour rows bottom up (1 where the cursor is white), then
// the AND mask rows bottom up (1 where the screen shows through);
// `CursorGroupFromArt` the directory (GROUP_CURSOR) that names one such
// image by its id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rescomp {

inline constexpr size_t kCursorRecordBytes = 4 + 128 + 128;

inline constexpr size_t kCursorImageBytes = 4 + 40 + 8 + 128 + 128;
inline constexpr size_t kCursorGroupBytes = 6 + 14;

// False with "line N: what" on the first error.
bool CursorRecordFromArt(std::string_view source, std::string& out, std::string& error);
bool CursorImageFromArt(std::string_view source, std::string& out, std::string& error);
// The directory of one 32 x 32 one-bit image with resource id `imageId`;
// the art is checked as for the image.
bool CursorGroupFromArt(std::string_view source, uint16_t imageId, std::string& out, std::string& error);

}  // namespace rescomp
