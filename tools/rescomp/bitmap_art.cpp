/*
 * Turns a text picture into a 24-bit bitmap in two phases. The first reads the source line by
 * line, filling a colour table indexed by the pixel character and collecting the rows, with each
 * row checked as it arrives. The second sizes the output from those rows and writes the header and
 * the pixels. Nothing is written to the output until the whole source has been accepted.
 */
#include "tools/rescomp/bitmap_art.h"

#include <array>
#include <cstdint>
#include <vector>

#include "tools/rescomp/source_lines.h"

namespace rescomp {

namespace {

int ArtHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void PutArt16(std::string& out, size_t at, uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void PutArt32(std::string& out, size_t at, uint32_t v) {
  PutArt16(out, at, v & 0xFFFF);
  PutArt16(out, at + 2, v >> 16);
}

}  // namespace

bool BitmapFromArt(std::string_view source, std::string& out, std::string& error) {
  // -1 marks an undefined character. The elements are wider than 32 bits and signed, so each
  // colour, black (0) included, stays distinct from it.
  std::array<int64_t, 256> colours;
  colours.fill(-1);
  std::vector<std::string_view> rows;
  int number = 0;
  SourceLines lines(source, true);
  while (lines.Next()) {
    const std::string_view line = lines.line;
    number = lines.number;
    if (line.empty() || line.front() == '#') {
      if (lines.last) break;
      continue;
    }
    // A leading '=' makes the line a colour, so a row cannot begin with that character.
    if (line.front() == '=') {
      // "= c RRGGBB"
      if (line.size() != 10 || line[1] != ' ' || line[3] != ' ') {
        return error = LinePrefix(number) + "a colour reads \"= c RRGGBB\"", false;
      }
      uint32_t rgb = 0;
      for (size_t i = 4; i < 10; ++i) {
        int d = ArtHexDigit(line[i]);
        if (d < 0) return error = LinePrefix(number) + "bad hex colour", false;
        rgb = rgb << 4 | static_cast<uint32_t>(d);
      }
      // Defining a character again replaces its colour for the earlier rows too, because pixels
      // are looked up after the whole source is read.
      colours[static_cast<unsigned char>(line[2])] = rgb;
    } else {
      if (!rows.empty() && line.size() != rows.front().size()) {
        return error = LinePrefix(number) + "every row must have " + std::to_string(rows.front().size()) + " pixels",
               false;
      }
      for (char c : line) {
        if (colours[static_cast<unsigned char>(c)] < 0) {
          return error = LinePrefix(number) + "undefined pixel '" + std::string(1, c) + "'", false;
        }
      }
      rows.push_back(line);
    }
    if (lines.last) break;
  }
  if (rows.empty()) return error = "no rows", false;
  const size_t width = rows.front().size(), height = rows.size();
  // Rounds up to a multiple of 4: 5 pixels take 15 bytes and get 16, while 4 pixels take 12 and
  // stay at 12.
  const size_t rowBytes = (width * 3 + 3) & ~size_t{3};
  // The zero fill also supplies the header fields not set below and the padding at the end of each
  // row.
  out.assign(40 + rowBytes * height, '\0');
  PutArt32(out, 0, 40);
  PutArt32(out, 4, static_cast<uint32_t>(width));
  PutArt32(out, 8, static_cast<uint32_t>(height));
  PutArt16(out, 12, 1);   // planes
  PutArt16(out, 14, 24);  // bits per pixel
  PutArt32(out, 20, static_cast<uint32_t>(rowBytes * height));
  for (size_t y = 0; y < height; ++y) {
    // With 3 rows, row 0 lands at 40 + 2 * rowBytes and row 2 at 40.
    const size_t row = 40 + (height - 1 - y) * rowBytes;  // bottom up
    for (size_t x = 0; x < width; ++x) {
      auto rgb = static_cast<uint32_t>(colours[static_cast<unsigned char>(rows[y][x])]);
      out[row + x * 3] = static_cast<char>(rgb & 0xFF);             // blue
      out[row + x * 3 + 1] = static_cast<char>((rgb >> 8) & 0xFF);  // green
      out[row + x * 3 + 2] = static_cast<char>((rgb >> 16) & 0xFF);  // red
    }
  }
  return true;
}

}  // namespace rescomp
