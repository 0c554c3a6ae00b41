/*
 * Reads a 32 by 32 cursor drawing and produces three forms of it. CursorRecordFromArt does all the
 * parsing and checking and yields the hotspot followed by two one-bit planes, rows top down.
 * CursorImageFromArt runs it and rearranges the planes into a bitmap-style cursor image.
 * CursorGroupFromArt runs it just to reject a bad source, since the directory it writes depends on
 * the image id and fixed sizes alone.
 */
#include "tools/rescomp/cursor_art.h"

#include <vector>

#include "tools/rescomp/source_lines.h"

namespace rescomp {

// A '.' sets a bit in the first plane, the mask, and an 'o' sets one in the second, the colour
// plane. An 'X' sets neither, so it is drawn black.
bool CursorRecordFromArt(std::string_view source, std::string& out, std::string& error) {
  int hotX = -1, hotY = -1, number = 0;
  std::vector<std::string_view> rows;
  int firstRowLine = 0;
  SourceLines lines(source, true);
  while (lines.Next()) {
    const std::string_view line = lines.line;
    number = lines.number;
    if (line.empty() || line.front() == '#') {
      if (lines.last) break;
      continue;
    }
    if (line.starts_with("hotspot")) {
      // hotX doubles as the flag for a hotspot line already seen, as accepted values are never
      // negative.
      if (hotX >= 0) return error = LinePrefix(number) + "a second hotspot line", false;
      std::string_view rest = line.substr(7);
      while (rest.starts_with(' ')) rest.remove_prefix(1);
      size_t blank = rest.find(' ');
      if (blank == std::string_view::npos || !ParseNumber(rest.substr(0, blank), hotX) ||
          !ParseNumber(rest.substr(blank + 1), hotY) || hotX < 0 || hotX > 31 || hotY < 0 || hotY > 31) {
        return error = LinePrefix(number) + "hotspot needs two numbers from 0 to 31", false;
      }
    } else {
      if (line.size() != 32) return error = LinePrefix(number) + "a row must have 32 pixels", false;
      for (char c : line) {
        if (c != '.' && c != 'X' && c != 'o') return error = LinePrefix(number) + "pixels are '.', 'X' or 'o'", false;
      }
      // Kept so that a wrong row count can be reported at the line where the drawing starts.
      if (rows.empty()) firstRowLine = number;
      rows.push_back(line);
    }
    if (lines.last) break;
  }
  if (hotX < 0) return error = "no hotspot line", false;
  if (rows.size() != 32) {
    return error = (firstRowLine ? LinePrefix(firstRowLine) : std::string()) + "expected 32 rows, found " +
                   std::to_string(rows.size()),
           false;
  }
  out.assign(kCursorRecordBytes, '\0');
  // The hotspot is two little-endian 16-bit numbers. Values up to 31 fit the low byte, and the
  // zero fill supplies the high bytes at 1 and 3.
  out[0] = static_cast<char>(hotX);
  out[2] = static_cast<char>(hotY);
  for (size_t y = 0; y < 32; ++y) {
    for (size_t x = 0; x < 32; ++x) {
      char c = rows[y][x];
      // Each row takes 4 bytes with the leftmost pixel in the highest bit: x = 10, y = 3 gives
      // byte 13 and bit 0x20.
      size_t byte = y * 4 + x / 8;
      auto bit = static_cast<unsigned char>(0x80u >> (x % 8));
      if (c == '.') out[4 + byte] = static_cast<char>(static_cast<unsigned char>(out[4 + byte]) | bit);
      if (c == 'o') out[4 + 128 + byte] = static_cast<char>(static_cast<unsigned char>(out[4 + 128 + byte]) | bit);
    }
  }
  return true;
}

namespace {

void PutCursor16(std::string& out, size_t at, uint32_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void PutCursor32(std::string& out, size_t at, uint32_t v) {
  PutCursor16(out, at, v & 0xFFFF);
  PutCursor16(out, at + 2, v >> 16);
}

}  // namespace

bool CursorImageFromArt(std::string_view source, std::string& out, std::string& error) {
  std::string record;
  if (!CursorRecordFromArt(source, record, error)) return false;
  // Reached only after the source has parsed, so a bad source leaves `out` unchanged.
  out.assign(kCursorImageBytes, '\0');
  out[0] = record[0];
  out[2] = record[2];
  // The parts start at 4, 44, 52 and 180, and the mask ends at 308; kCursorImageBytes has to cover
  // that.
  constexpr size_t kHeader = 4, kTable = kHeader + 40, kColour = kTable + 8, kMask = kColour + 128;
  PutCursor32(out, kHeader, 40);
  PutCursor32(out, kHeader + 4, 32);
  PutCursor32(out, kHeader + 8, 64);  // the colour rows and the mask rows
  PutCursor16(out, kHeader + 12, 1);
  PutCursor16(out, kHeader + 14, 1);
  // The size of the bits: 128 bytes of colour plus 128 of mask.
  PutCursor32(out, kHeader + 20, 256);
  PutCursor32(out, kHeader + 32, 2);
  // Entry 0 stays black from the zero fill, so a set colour bit, an 'o', shows white.
  PutCursor32(out, kTable + 4, 0x00FFFFFF);  // entry 1: white
  // The record's rows top down become the image's rows bottom up.
  for (size_t y = 0; y < 32; ++y) {
    for (size_t b = 0; b < 4; ++b) {
      // The planes trade places: the record has the mask first, the image the colour rows. Row 0
      // goes to row 31 of each.
      out[kColour + (31 - y) * 4 + b] = record[4 + 128 + y * 4 + b];
      out[kMask + (31 - y) * 4 + b] = record[4 + y * 4 + b];
    }
  }
  return true;
}

bool CursorGroupFromArt(std::string_view source, uint16_t imageId, std::string& out, std::string& error) {
  std::string record;
  if (!CursorRecordFromArt(source, record, error)) return false;
  out.assign(kCursorGroupBytes, '\0');
  PutCursor16(out, 2, 2);   // cursors
  PutCursor16(out, 4, 1);   // one image
  PutCursor16(out, 6, 32);  // width
  PutCursor16(out, 8, 64);  // height of the two planes
  PutCursor16(out, 10, 1);  // planes
  PutCursor16(out, 12, 1);  // bits per pixel
  // Must equal the length CursorImageFromArt produces, hence the shared constant.
  PutCursor32(out, 14, static_cast<uint32_t>(kCursorImageBytes));
  // The image has to be stored under this id for the group to lead to it.
  PutCursor16(out, 18, imageId);
  return true;
}

}  // namespace rescomp
