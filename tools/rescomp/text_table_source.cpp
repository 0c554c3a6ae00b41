/*
 * Reads keyed text lines into entries and writes them back as a plain table without comments and
 * escapes. Parsing finishes before any output is built, and each entry carries its source line
 * number so that a later conversion error can still name it. Entries keep their source order, and
 * repeated keys stay.
 */
#include "tools/rescomp/text_table_source.h"

#include "tools/rescomp/cp1252.h"

namespace rescomp {
namespace {

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7F.
bool IsKeyCharacter(char c) { return c > 0x20 && c < 0x7F; }

bool DecodeText(std::string_view raw, std::string& out, std::string& why) {
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
    auto byte = static_cast<unsigned char>(raw[i]);
    if (byte < 0x20 || byte == 0x7F) return why = "control character in the text (use \\v or \\t)", false;
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    // A backslash at the very end yields a NUL here and so ends as an unknown escape.
    char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
    if (next == 'v') out += '\x0B';
    else if (next == 't') out += '\t';
    else if (next == '\\') out += '\\';
    else return why = "unknown escape (\\v separator, \\t tab, \\\\ backslash)", false;
    ++i;
  }
  return true;
}

}  // namespace

bool ParseTextTableSource(std::string_view source, std::vector<TextTableLine>& lines, std::string& error) {
  lines.clear();
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  int number = 0;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // Three characters are enough: "Gr:" is a valid entry with an empty text.
    if (line.size() < 3 || line[2] != ':') return fail("expected two key characters, a colon and the text");
    if (!IsKeyCharacter(line[0]) || !IsKeyCharacter(line[1])) {
      return fail("key characters must be printable ASCII without blanks");
    }
    TextTableLine entry;
    entry.line = number;
    entry.key = std::string(line.substr(0, 2));
    std::string why;
    if (!DecodeText(line.substr(3), entry.text, why)) return fail(why);
    lines.push_back(std::move(entry));
  }
  return true;
}

bool TextTableFromSource(std::string_view source, bool cp1252, std::string& out, std::string& error) {
  std::vector<TextTableLine> lines;
  if (!ParseTextTableSource(source, lines, error)) return false;
  out.clear();
  for (const TextTableLine& entry : lines) {
    // The conversion is only a test: its result is dropped and the table stays UTF-8. A failure
    // here leaves the output holding the entries before the bad one.
    if (cp1252) {
      std::string converted;
      ConversionError conversion;
      if (!Utf8ToCp1252(entry.text, converted, &conversion)) {
        error = "line " + std::to_string(entry.line) + ": " + DescribeConversionError(conversion);
        return false;
      }
    }
    out += entry.key;
    out += ':';
    out += entry.text;
    out += '\n';
  }
  return true;
}

}  // namespace rescomp
