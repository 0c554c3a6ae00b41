/*
 * Finds calls of the Load/Store field helpers by scanning text, without parsing C++. CheckTree
 * gathers the .h and .cpp files under the folders, hands those not on the allow-list to
 * FindFieldCalls and turns the findings into problem lines. FindFieldCalls searches a copy whose
 * comments and literals were blanked by Blanked, trying MatchHelperName where an identifier can
 * start. The paths from ParseAllowList are compared as plain strings, so they must be spelled as
 * CheckTree spells a file: relative to the root, with forward slashes.
 */
#include "tools/recordcheck/record_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace recordcheck {
namespace {

// The cast matters: isalnum is undefined for a negative char, which a byte above 0x7F can be.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The helper names: Load or Store, an optional S (signed), a width.
bool MatchHelperName(std::string_view s, size_t at, size_t& end) {
  // For "LoadS16(" i moves from 0 to 4, past the S to 5 and past the width to 7, so end becomes 7.
  // compare() shortens its range at the end of the text, so a cut-off name simply fails to match.
  size_t i = at;
  if (s.compare(i, 4, "Load") == 0) i += 4;
  else if (s.compare(i, 5, "Store") == 0) i += 5;
  else return false;
  if (i < s.size() && s[i] == 'S') ++i;
  if (s.compare(i, 1, "8") == 0) i += 1;
  else if (s.compare(i, 2, "16") == 0 || s.compare(i, 2, "32") == 0) i += 2;
  else return false;
  // The name must end here, otherwise "Load8" would be found inside "Load80" or "Load16Swapped".
  if (i < s.size() && IsIdentChar(s[i])) return false;
  end = i;
  return true;
}

// The source with comments and literals replaced by blanks (newlines kept,
// so line numbers stay).
std::string Blanked(std::string_view source) {
  std::string out(source);
  size_t i = 0;
  const size_t n = out.size();
  while (i < n) {
    char c = out[i];
    if (c == '/' && i + 1 < n && out[i + 1] == '/') {
      while (i < n && out[i] != '\n') out[i++] = ' ';
    } else if (c == '/' && i + 1 < n && out[i + 1] == '*') {
      out[i++] = ' ';
      out[i++] = ' ';
      while (i < n && !(out[i] == '*' && i + 1 < n && out[i + 1] == '/')) {
        if (out[i] != '\n') out[i] = ' ';
        ++i;
      }
      // An unterminated comment leaves i at n, hence a bound check for each of the two closing
      // characters.
      if (i < n) out[i++] = ' ';
      if (i < n) out[i++] = ' ';
    } else if (c == 'R' && i + 1 < n && out[i + 1] == '"' && (i == 0 || !IsIdentChar(out[i - 1]))) {
      // Raw string literal: R"delim( ... )delim"
      size_t open = out.find('(', i + 2);
      if (open == std::string::npos) break;
      std::string close = ")";
      close.append(out, i + 2, open - (i + 2));
      close += '"';
      // The closer carries the delimiter: R"x(a)"b)x" ends at )x" and not at the first )".
      size_t stop = out.find(close, open + 1);
      stop = stop == std::string::npos ? n : stop + close.size();
      for (; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else if (c == '"' || c == '\'') {
      // A quote right after a digit is a digit separator (1'000), not a literal.
      if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(out[i - 1]))) {
        ++i;
        continue;
      }
      out[i++] = ' ';
      // Stopping at the line end keeps a lone quote from blanking the lines after it.
      while (i < n && out[i] != c && out[i] != '\n') {
        // The backslash and the character after it go together, so an escaped quote does not end
        // the literal.
        if (out[i] == '\\' && i + 1 < n) out[i++] = ' ';
        out[i++] = ' ';
      }
      if (i < n && out[i] == c) out[i++] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace

std::vector<Finding> FindFieldCalls(std::string_view file, std::string_view source) {
  std::vector<Finding> found;
  const std::string text = Blanked(source);
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      continue;
    }
    // Only the start of an identifier is tried, so "MyLoad16(" is no match.
    if (i > 0 && IsIdentChar(text[i - 1])) continue;
    size_t end = 0;
    if (!MatchHelperName(text, i, end)) continue;
    size_t paren = end;
    while (paren < text.size() && (text[paren] == ' ' || text[paren] == '\t')) ++paren;
    // A name without a parenthesis, as in a using declaration or when its address is taken, is not
    // a call.
    if (paren >= text.size() || text[paren] != '(') continue;
    size_t start = i;
    // The length test comes first because start is unsigned and start - 6 would wrap near the
    // beginning of the text.
    if (start >= 6 && text.compare(start - 6, 6, "host::") == 0) start -= 6;
    found.push_back({std::string(file), line, text.substr(start, end - start)});
    // The loop's ++i then resumes right after the name.
    i = end - 1;
  }
  return found;
}

std::vector<std::string> ParseAllowList(std::string_view text, std::vector<std::string>& errors) {
  std::vector<std::string> paths;
  std::istringstream in{std::string(text)};
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::string_view line = raw;
    size_t hash = line.find('#');
    // The reason is cut off before trimming, so the blanks between path and '#' go too, as does
    // the CR of a CR LF line end.
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    if (line.empty()) continue;
    // After trimming, a blank can only be inside the text, typically a reason written without its
    // '#'. The line is reported and dropped, and parsing goes on.
    if (std::any_of(line.begin(), line.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
      errors.push_back("allow-list line " + std::to_string(number) + ": one path per line, reason after '#'");
      continue;
    }
    paths.emplace_back(line);
  }
  return paths;
}

std::vector<std::string> CheckTree(const std::string& root, const std::vector<std::string>& folders,
                                   const std::vector<std::string>& allowed) {
  namespace fs = std::filesystem;
  std::vector<std::string> problems;
  // The set serves the lookup per file; the vector is still walked below, so stale entries are
  // reported in list order.
  const std::set<std::string> allowedSet(allowed.begin(), allowed.end());
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    fs::path dir = fs::path(root) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      std::string ext = it->path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      // generic_string() writes forward slashes on Windows as well, which the comparison with the
      // allow-list relies on.
      files.push_back(fs::relative(it->path(), root).generic_string());
    }
  }
  // Directory iteration has no specified order; sorting keeps the output the same from run to run.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    if (allowedSet.count(file)) continue;
    std::ifstream in(fs::path(root) / file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    for (const Finding& f : FindFieldCalls(file, buffer.str()))
      problems.push_back(f.file + ":" + std::to_string(f.line) + ": " + f.text +
                         " outside a record view: read the field through its view's accessor");
  }
  for (const std::string& path : allowed) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(root) / path, ec))
      problems.push_back(path + ": listed in the allow-list but no such file");
  }
  return problems;
}

}  // namespace recordcheck
