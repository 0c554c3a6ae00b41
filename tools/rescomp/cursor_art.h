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
#pragma once

#include <string>
#include <string_view>

namespace rescomp {

inline constexpr size_t kCursorRecordBytes = 4 + 128 + 128;

// False with "line N: what" on the first error.
bool CursorRecordFromArt(std::string_view source, std::string& out, std::string& error);

}  // namespace rescomp
