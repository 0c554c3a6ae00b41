/*
 * Builds the two resources of a window icon, the image and the directory entry that describes it,
 * from the same drawing. Both entry points first pass the source through Rows, which refuses a
 * wrong size or an unknown character, so the code after it can index 32 x 32 pixels unchecked.
 * They then fill a zeroed buffer of fixed size at fixed offsets. `out` is untouched when Rows
 * fails.
 */
#include "tools/rescomp/icon_art.h"

#include <vector>

#include "tools/rescomp/source_lines.h"

namespace rescomp {

namespace {

// 0x00RRGGBB of a pixel character; false for an unknown one.
bool Colour(char c, uint32_t& rgb, bool& transparent) {
  transparent = false;
  switch (c) {
    // Transparent pixels are black because the system combines the colour with the screen after
    // applying the mask; any other colour would show.
    case '.': transparent = true; rgb = 0; return true;
    case 'X': rgb = 0x000000; return true;
    case 'o': rgb = 0xFFFFFF; return true;
    case 'g': rgb = 0xC0C0C0; return true;
    case 'd': rgb = 0x808080; return true;
    case 'b': rgb = 0x000080; return true;
    case 'B': rgb = 0x0000FF; return true;
    case 'r': rgb = 0x800000; return true;
    case 'R': rgb = 0xFF0000; return true;
    case 'y': rgb = 0xFFFF00; return true;
    case 'G': rgb = 0x008000; return true;
    case 'c': rgb = 0x00C0C0; return true;
    default: return false;
  }
}

// Appends to `rows`, so the caller must pass it empty for the count to be right.
bool Rows(std::string_view source, std::vector<std::string_view>& rows, std::string& error) {
  int number = 0, firstRowLine = 0;
  SourceLines lines(source, true);
  while (lines.Next()) {
    const std::string_view line = lines.line;
    number = lines.number;
    if (!line.empty() && line.front() != '#') {
      if (line.size() != 32) return error = LinePrefix(number) + "a row must have 32 pixels", false;
      for (char c : line) {
        uint32_t rgb = 0;
        bool transparent = false;
        if (!Colour(c, rgb, transparent)) {
          return error = LinePrefix(number) + "unknown pixel '" + std::string(1, c) + "'", false;
        }
      }
      if (rows.empty()) firstRowLine = number;
      rows.push_back(line);
    }
    if (lines.last) break;
  }
  if (rows.size() != 32) {
    return error = (firstRowLine ? LinePrefix(firstRowLine) : std::string()) + "expected 32 rows, found " +
                   std::to_string(rows.size()),
           false;
  }
  return true;
}

// Overwrites bytes in place, so the buffer must already reach past `at + 1`.
void Put16(std::string& out, size_t at, uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool IconImageFromArt(std::string_view source, std::string& out, std::string& error) {
  std::vector<std::string_view> rows;
  if (!Rows(source, rows, error)) return false;
  // Header fields not set below stay 0, which means uncompressed pixels. The fourth byte of each
  // pixel stays 0 too, leaving transparency to the mask.
  out.assign(kIconImageBytes, '\0');
  Put32(out, 0, 40);        // header size
  Put32(out, 4, 32);        // width
  Put32(out, 8, 64);        // height: colour rows and mask rows
  Put16(out, 12, 1);        // planes
  Put16(out, 14, 32);       // bits per pixel
  Put32(out, 20, 32 * 32 * 4 + 32 * 4);  // image bytes
  const size_t colour = 40, mask = 40 + 32 * 32 * 4;
  for (size_t y = 0; y < 32; ++y) {
    const size_t row = 31 - y;  // bottom up
    for (size_t x = 0; x < 32; ++x) {
      uint32_t rgb = 0;
      bool transparent = false;
      // The result can be ignored, as Rows has already accepted every character.
      Colour(rows[y][x], rgb, transparent);
      // The top left pixel (x = 0, y = 0) lands in row 31, at 40 + 31 * 32 * 4 = 4008; its mask
      // bit is 0x80 of byte 4136 + 31 * 4 = 4260.
      const size_t at = colour + (row * 32 + x) * 4;
      out[at] = static_cast<char>(rgb & 0xFF);               // blue
      out[at + 1] = static_cast<char>((rgb >> 8) & 0xFF);    // green
      out[at + 2] = static_cast<char>((rgb >> 16) & 0xFF);   // red
      if (transparent) {
        const size_t byte = mask + row * 4 + x / 8;
        out[byte] = static_cast<char>(static_cast<unsigned char>(out[byte]) | (0x80u >> (x % 8)));
      }
    }
  }
  return true;
}

bool IconGroupFromArt(std::string_view source, uint16_t imageId, std::string& out, std::string& error) {
  std::vector<std::string_view> rows;
  if (!Rows(source, rows, error)) return false;
  // A 6-byte header and one 14-byte entry. The bytes left at 0 are reserved fields and the colour
  // count, which is 0 for an image without a palette.
  out.assign(kIconGroupBytes, '\0');
  Put16(out, 2, 1);  // icons
  Put16(out, 4, 1);  // one image
  out[6] = 32;       // width
  out[7] = 32;       // height
  Put16(out, 10, 1);   // planes
  Put16(out, 12, 32);  // bits per pixel
  // Must equal the size of the image resource, which is why both functions share the constant.
  Put32(out, 14, static_cast<uint32_t>(kIconImageBytes));
  Put16(out, 18, imageId);
  return true;
}

}  // namespace rescomp
