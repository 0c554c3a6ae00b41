/*
 * Parses the two text inputs of the resource compiler: the manifest of resources and the string
 * table. Both parsers walk the output of Lines, count every line so that messages carry the right
 * number, and stop at the first error with source and line in front. The manifest is cut at blanks
 * by Tokens, whereas a string line is cut at its first tab, converted to code page 1252 and then
 * unescaped. The output list is cleared at the start, so after a failure it holds the entries
 * accepted before the bad line.
 */
#include "tools/rescomp/manifest.h"

#include <algorithm>
#include <optional>

#include "tools/rescomp/cp1252.h"

namespace rescomp {
namespace {

struct TypeName {
  const char* name;
  uint16_t id;
};

// Names must be in capitals here, since ParseType raises the token to upper case before it
// compares.
constexpr TypeName kTypeNames[] = {
    {"CURSOR", 1},  {"BITMAP", 2},  {"ICON", 3},          {"MENU", 4},
    {"DIALOG", 5},  {"STRING", 6}, {"RCDATA", 10}, {"GROUP_CURSOR", 12}, {"GROUP_ICON", 14},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Where(const std::string& source, int line) { return source + ":" + std::to_string(line) + ": "; }

// The lines of a text without their line ends; a UTF-8 byte-order mark at
// the start is skipped.
std::vector<std::string_view> Lines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  size_t start = 0;
  // Empty lines are kept so that callers can number by counting. A line end at the very end of the
  // text adds no further line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Empty text is not a number, though all_of alone would say yes.
bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Five digits at most, so the sum can't pass 99999 and never overflows before the range check.
std::optional<uint16_t> ParseNumber(std::string_view text) {
  if (text.empty() || text.size() > 5 || !IsDigits(text)) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) value = value * 10 + static_cast<uint32_t>(c - '0');
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// Changes ASCII letters only and so doesn't depend on the locale.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// Digits are tried first, then the standard names in any case, and what remains is a custom type
// that keeps its spelling. `2` and `bitmap` both give id 2, while `Skin_2` stays a name.
bool ParseType(std::string_view token, ResourceId& type, std::string& why) {
  if (IsDigits(token)) {
    std::optional<uint16_t> number = ParseNumber(token);
    if (!number) return why = "type number above 65535", false;
    type = ResourceId{true, *number, {}};
    return true;
  }
  for (const TypeName& known : kTypeNames) {
    if (Upper(token) == known.name) {
      type = ResourceId{true, known.id, {}};
      return true;
    }
  }
  bool word = std::all_of(token.begin(), token.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!word) return why = "type \"" + std::string(token) + "\" is not a number or a name", false;
  type = ResourceId{false, 0, std::string(token)};
  return true;
}

// Anything not made only of digits is a name, so `7` and `007` are the same id but `7a` is a name.
bool ParseName(std::string_view token, ResourceId& name, std::string& why) {
  if (IsDigits(token)) {
    std::optional<uint16_t> number = ParseNumber(token);
    if (!number) return why = "resource number above 65535", false;
    name = ResourceId{true, *number, {}};
    return true;
  }
  name = ResourceId{false, 0, std::string(token)};
  return true;
}

// `#` starts a comment only where a token would begin, so `a#b` is one token. There is no quoting,
// and a file path therefore can't contain blanks.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || line[i] == '#') break;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

bool UnescapeText(std::string_view text, std::string& out, std::string& why) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end yields '\0' here and falls through to the error like any unknown
    // escape.
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (next == 'n') out += '\n';
    else if (next == 't') out += '\t';
    else if (next == '\\') out += '\\';
    else return why = "unknown escape (write \\\\ for a backslash)", false;
    // Steps over the escape's second character; otherwise the second half of `\\` would start a
    // new escape.
    ++i;
  }
  return true;
}

}  // namespace

bool ParseManifest(std::string_view text, const std::string& source, std::vector<ManifestEntry>& entries,
                   std::string& error) {
  entries.clear();
  int number = 0;
  for (std::string_view line : Lines(text)) {
    ++number;
    std::vector<std::string_view> tokens = Tokens(line);
    if (tokens.empty()) continue;
    if (tokens.size() < 3) return error = Where(source, number) + "expected TYPE NAME FILE", false;
    ManifestEntry entry;
    entry.line = number;
    std::string why;
    if (!ParseType(tokens[0], entry.type, why) || !ParseName(tokens[1], entry.name, why)) {
      return error = Where(source, number) + why, false;
    }
    // Tested on the resolved type, so the name is caught in any case and the plain number as well.
    if (entry.type.isId && entry.type.id == kStringType) {
      return error = Where(source, number) + "strings belong in strings.txt", false;
    }
    entry.file = std::string(tokens[2]);
    // `..` counts only as a whole path part: `icons/../a.txt` is refused, while `..a.txt` passes.
    if (entry.file.starts_with('/') || entry.file == ".." || entry.file.starts_with("../") ||
        entry.file.find("/../") != std::string::npos || entry.file.ends_with("/..")) {
      return error = Where(source, number) + "the file must lie inside the resources folder", false;
    }
    // Options may come in any order and repeating one changes nothing. Which of them make sense
    // together is not judged here.
    for (size_t i = 3; i < tokens.size(); ++i) {
      if (tokens[i] == "cp1252") entry.cp1252 = true;
      else if (tokens[i] == "crlf") entry.crlf = true;
      else if (tokens[i] == "texttable") entry.textTable = true;
      else if (tokens[i] == "cursorart") entry.cursorArt = true;
      else if (tokens[i] == "cursorimage") entry.cursorImage = true;
      else if (tokens[i] == "cursorgroup") entry.cursorGroup = true;
      else if (tokens[i] == "iconart") entry.iconArt = true;
      else if (tokens[i] == "bitmapart") entry.bitmapArt = true;
      else if (tokens[i] == "icongroup") entry.iconGroup = true;
      else if (tokens[i] == "dialogsource") entry.dialogSource = true;
      else if (tokens[i] == "byterecord") entry.byteRecord = true;
      else if (tokens[i] == "glyphart") entry.glyphArt = true;
      else if (tokens[i] == "pictureart") entry.pictureArt = true;
      else if (tokens[i] == "stripart") entry.stripArt = true;
      else if (tokens[i] == "second") entry.secondText = true;
      else return error = Where(source, number) + "unknown option \"" + std::string(tokens[i]) + "\"", false;
    }
    // Compares resolved ids rather than spelling, so `BITMAP 5` and `2 5` collide.
    for (const ManifestEntry& other : entries) {
      if (other.type == entry.type && other.name == entry.name) {
        return error = Where(source, number) + "the same resource as line " + std::to_string(other.line), false;
      }
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

bool ParseStrings(std::string_view text, const std::string& source, std::vector<StringEntry>& strings,
                  std::string& error) {
  strings.clear();
  int number = 0;
  for (std::string_view line : Lines(text)) {
    ++number;
    // Unlike in the manifest, `#` must be the first character of the line; after the tab it is
    // ordinary text.
    if (line.empty() || line.front() == '#') continue;
    // Only the first tab separates, so later ones belong to the text.
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return error = Where(source, number) + "expected id<TAB>text", false;
    std::optional<uint16_t> id = ParseNumber(line.substr(0, tab));
    if (!id) return error = Where(source, number) + "the id must be a number from 0 to 65535", false;
    std::string_view raw = line.substr(tab + 1);
    std::string converted;
    ConversionError conversion;
    // Conversion comes before unescaping so that the error offset still refers to the text as
    // written in the source.
    if (!Utf8ToCp1252(raw, converted, &conversion)) {
      // `tab` counts from 0 and the text starts one after it, hence + 2 for a column counted from
      // 1: with the tab at index 2 and an offset of 2, the column is 6.
      return error = Where(source, number) + "column " + std::to_string(tab + 2 + conversion.offset) + ": " +
                     DescribeConversionError(conversion),
             false;
    }
    StringEntry entry;
    entry.id = *id;
    entry.line = number;
    std::string why;
    if (!UnescapeText(converted, entry.text, why)) return error = Where(source, number) + why, false;
    // Ids are compared as numbers, so `7` and `007` are duplicates.
    for (const StringEntry& other : strings) {
      if (other.id == entry.id) {
        return error = Where(source, number) + "string " + std::to_string(entry.id) + " is already on line " +
                       std::to_string(other.line),
               false;
      }
    }
    strings.push_back(std::move(entry));
  }
  return true;
}

}  // namespace rescomp
