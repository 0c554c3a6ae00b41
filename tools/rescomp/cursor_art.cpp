#include "tools/rescomp/cursor_art.h"

#include <vector>

#include "tools/rescomp/source_lines.h"

namespace rescomp {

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
  out[0] = static_cast<char>(hotX);
  out[2] = static_cast<char>(hotY);
  for (size_t y = 0; y < 32; ++y) {
    for (size_t x = 0; x < 32; ++x) {
      char c = rows[y][x];
      size_t byte = y * 4 + x / 8;
      auto bit = static_cast<unsigned char>(0x80u >> (x % 8));
      if (c == '.') out[4 + byte] = static_cast<char>(static_cast<unsigned char>(out[4 + byte]) | bit);
      if (c == 'o') out[4 + 128 + byte] = static_cast<char>(static_cast<unsigned char>(out[4 + 128 + byte]) | bit);
    }
  }
  return true;
}

}  // namespace rescomp
