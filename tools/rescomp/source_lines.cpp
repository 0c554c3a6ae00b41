/*
 * Cuts a text into lines, words and numbers; the lines and words are views into the caller's text,
 * which must outlive them.
 */
#include "tools/rescomp/source_lines.h"

#include <charconv>

namespace rescomp {

bool SourceLines::Next() {
  // at_ ends one past the source's size. So "a\n" gives a second, empty line when trailing_ is
  // set, and an empty source gives one line instead of none.
  if (trailing_ ? at_ > source_.size() : at_ >= source_.size()) return false;
  size_t end = source_.find('\n', at_);
  if (end == std::string_view::npos) end = source_.size();
  line = source_.substr(at_, end - at_);
  at_ = end + 1;
  ++number;
  last = end == source_.size();
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

std::string LinePrefix(int number) { return "line " + std::to_string(number) + ": "; }

std::vector<std::string_view> SplitWords(std::string_view line) {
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

bool ParseNumber(std::string_view word, int& value) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Overwrites two bytes that must already exist in out; higher bits of the value are dropped.
void PutLE16(std::string& out, size_t at, int value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace rescomp
