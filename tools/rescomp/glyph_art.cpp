/*
 * Turns a text drawing into the bytes of one of two glyph records. The loop sorts lines into
 * settings and pixel rows and checks each as it comes; rules that need the whole drawing, such as
 * the row count or an offset on an icon, wait until it ends. Only then is `out` sized and filled,
 * so an error leaves it unchanged.
 */
#include "tools/rescomp/glyph_art.h"

#include <vector>

#include "tools/rescomp/source_lines.h"

namespace rescomp {

bool GlyphRecordFromArt(std::string_view source, std::string& out, std::string& error) {
  enum class Kind { None, Icon, Small } kind = Kind::None;
  int offsetX = 0, offsetY = 0;
  std::vector<std::string_view> rows;
  int number = 0;
  SourceLines lines(source, true);
  while (lines.Next()) {
    const std::string_view line = lines.line;
    number = lines.number;
    if (line.empty() || line.front() == '#') {
      // `continue` skips the test at the foot of the loop, so the last line has to be recognised
      // here as well.
      if (lines.last) break;
      continue;
    }
    std::vector<std::string_view> words = SplitWords(line);
    if (words.size() >= 1 && words[0] == "record") {
      if (words.size() != 2 || (words[1] != "icon" && words[1] != "small")) {
        return error = LinePrefix(number) + "record needs icon or small", false;
      }
      // The record line must precede the rows, but an offset line may stand anywhere, as it is
      // compared with the kind after the loop.
      if (!rows.empty() || kind != Kind::None) return error = LinePrefix(number) + "record comes once, before the rows", false;
      kind = words[1] == "icon" ? Kind::Icon : Kind::Small;
    } else if (words.size() >= 1 && words[0] == "offset") {
      if (words.size() != 3 || !ParseNumber(words[1], offsetX) || !ParseNumber(words[2], offsetY) || offsetX < -999 ||
          offsetX > 999 || offsetY < -999 || offsetY > 999) {
        return error = LinePrefix(number) + "offset needs X Y from -999 to 999", false;
      }
    } else {
      for (char c : line) {
        if (c != '@' && c != '.') return error = LinePrefix(number) + "unknown pixel '" + std::string(1, c) + "'", false;
      }
      if (!rows.empty() && line.size() != rows[0].size()) {
        return error = LinePrefix(number) + "every row must be as wide as the first", false;
      }
      if (line.size() > static_cast<size_t>(kGlyphMaxWidth)) {
        return error = LinePrefix(number) + "a row may have at most 64 pixels", false;
      }
      rows.push_back(line);
    }
    if (lines.last) break;
  }
  if (kind == Kind::None) return error = "the glyph needs a record line", false;
  if (rows.empty()) return error = "the glyph has no rows", false;
  if (rows.size() > static_cast<size_t>(kGlyphMaxRows)) return error = "a glyph may have at most 64 rows", false;
  if (kind == Kind::Icon && (offsetX || offsetY)) return error = "an icon record has no offset", false;
  const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
  if (kind == Kind::Small && height == 7) return error = "a small record of 7 rows would read as a cached bitmap", false;
  const size_t header = kind == Kind::Icon ? kIconRecordHeader : kSmallRecordHeader;
  const size_t rowBytes = GlyphRowBytes(width);
  // Everything starts as paper, so only ink needs work and the padding bits to the right of the
  // drawing stay set.
  out.assign(header + rowBytes * rows.size(), '\xFF');
  if (kind == Kind::Icon) {
    PutLE16(out, 0, height);
    PutLE16(out, 2, width);
  } else {
    PutLE16(out, 0, height);
    PutLE16(out, 2, 0);
    PutLE16(out, 4, 0);
    PutLE16(out, 6, width);
    PutLE16(out, 8, offsetX);
    PutLE16(out, 10, offsetY);
  }
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] != '@') continue;
      // In an icon 20 pixels wide a row takes 4 bytes, so ink at x = 10, y = 1 clears bit 0x20 of
      // byte 4 + 4 + 1 = 9.
      const size_t byte = header + y * rowBytes + x / 8;
      out[byte] = static_cast<char>(static_cast<unsigned char>(out[byte]) & ~(0x80u >> (x % 8)));
    }
  }
  return true;
}

}  // namespace rescomp
