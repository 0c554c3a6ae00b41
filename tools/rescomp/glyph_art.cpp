#include "tools/rescomp/glyph_art.h"

#include <charconv>
#include <vector>

namespace rescomp {
namespace {

std::string GlyphLine(int line) { return "line " + std::to_string(line) + ": "; }

void Put16(std::string& out, size_t at, int v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

bool GlyphNumber(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

bool GlyphRecordFromArt(std::string_view source, std::string& out, std::string& error) {
  enum class Kind { None, Icon, Small } kind = Kind::None;
  int offsetX = 0, offsetY = 0;
  std::vector<std::string_view> rows;
  int number = 0;
  size_t at = 0;
  while (at <= source.size()) {
    size_t end = source.find('\n', at);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') {
      if (end == source.size()) break;
      continue;
    }
    std::vector<std::string_view> words = Words(line);
    if (words.size() >= 1 && words[0] == "record") {
      if (words.size() != 2 || (words[1] != "icon" && words[1] != "small")) {
        return error = GlyphLine(number) + "record needs icon or small", false;
      }
      if (!rows.empty() || kind != Kind::None) return error = GlyphLine(number) + "record comes once, before the rows", false;
      kind = words[1] == "icon" ? Kind::Icon : Kind::Small;
    } else if (words.size() >= 1 && words[0] == "offset") {
      if (words.size() != 3 || !GlyphNumber(words[1], offsetX) || !GlyphNumber(words[2], offsetY) || offsetX < -999 ||
          offsetX > 999 || offsetY < -999 || offsetY > 999) {
        return error = GlyphLine(number) + "offset needs X Y from -999 to 999", false;
      }
    } else {
      for (char c : line) {
        if (c != '@' && c != '.') return error = GlyphLine(number) + "unknown pixel '" + std::string(1, c) + "'", false;
      }
      if (!rows.empty() && line.size() != rows[0].size()) {
        return error = GlyphLine(number) + "every row must be as wide as the first", false;
      }
      if (line.size() > static_cast<size_t>(kGlyphMaxWidth)) {
        return error = GlyphLine(number) + "a row may have at most 64 pixels", false;
      }
      rows.push_back(line);
    }
    if (end == source.size()) break;
  }
  if (kind == Kind::None) return error = "the glyph needs a record line", false;
  if (rows.empty()) return error = "the glyph has no rows", false;
  if (rows.size() > static_cast<size_t>(kGlyphMaxRows)) return error = "a glyph may have at most 64 rows", false;
  if (kind == Kind::Icon && (offsetX || offsetY)) return error = "an icon record has no offset", false;
  const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
  if (kind == Kind::Small && height == 7) return error = "a small record of 7 rows would read as a cached bitmap", false;
  const size_t header = kind == Kind::Icon ? kIconRecordHeader : kSmallRecordHeader;
  const size_t rowBytes = GlyphRowBytes(width);
  out.assign(header + rowBytes * rows.size(), '\xFF');
  if (kind == Kind::Icon) {
    Put16(out, 0, height);
    Put16(out, 2, width);
  } else {
    Put16(out, 0, height);
    Put16(out, 2, 0);
    Put16(out, 4, 0);
    Put16(out, 6, width);
    Put16(out, 8, offsetX);
    Put16(out, 10, offsetY);
  }
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] != '@') continue;
      const size_t byte = header + y * rowBytes + x / 8;
      out[byte] = static_cast<char>(static_cast<unsigned char>(out[byte]) & ~(0x80u >> (x % 8)));
    }
  }
  return true;
}

}  // namespace rescomp
