/*
 * Collects every problem as a text line in one shared error vector and keeps going, so a single
 * run reports as much as it can. CheckTextTables drives the rest: it hands the manifest to
 * CheckManifest, then takes one letter at a time, parses each language's table with CheckTable and
 * passes the result to CompareWithEnglish. The English table of a letter has to be parsed before
 * the others, which rests on English being the first entry of kLanguages. An empty vector at the
 * end means success.
 */
#include "tools/textcheck/text_check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "tools/rescomp/manifest.h"

namespace textcheck {
namespace {

std::string Quoted(const std::string& key) { return "key \"" + key + "\""; }

std::string At(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// Counts separators plus one, so "A\vB" gives 2 and an empty text still gives 1.
size_t SubStrings(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\x0B')) + 1; }

// The ^ codes of a text in order of appearance, sorted ("^0 ^P").
std::string CaretCodes(const std::string& text) {
  std::vector<std::string> codes;
  // Writing the bound as i + 1 < size keeps an empty text from wrapping around and leaves a lone ^
  // at the end uncounted.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '^') {
      codes.push_back(text.substr(i, 2));
      // Steps over the code's second character, so "^^0" yields the single code "^^" and not also
      // "^0".
      ++i;
    }
  }
  // Sorting lets a translation reorder its codes freely, but repeats stay: "^P ^0 ^P" becomes "^0
  // ^P ^P" and differs from "^0 ^P".
  std::sort(codes.begin(), codes.end());
  std::string out;
  for (const std::string& code : codes) out += (out.empty() ? "" : " ") + code;
  return out.empty() ? "none" : out;
}

// The number of buttons of an alert text "[icon][lines][buttons]", or
// nothing when the text does not have that shape.
std::optional<size_t> AlertButtons(const std::string& text) {
  if (!text.starts_with('[') || !text.ends_with(']')) return std::nullopt;
  size_t first = text.find("][");
  if (first == std::string::npos) return std::nullopt;
  size_t second = text.find("][", first + 2);
  if (second == std::string::npos) return std::nullopt;
  // The closing bracket is left out. In "[1][Save?][Yes|No]" the second "][" is at 9 and the size
  // is 18, so this takes 6 characters from 11, "Yes|No", which has one bar and so 2 buttons.
  std::string buttons = text.substr(second + 2, text.size() - second - 3);
  return static_cast<size_t>(std::count(buttons.begin(), buttons.end(), '|')) + 1;
}

// Returns false and leaves `out` alone when the file cannot be opened. An empty file counts as
// read, because inserting nothing marks only the string stream as failed, not `in`.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return !in.bad();
}

}  // namespace

// The result serves both as a path on disk below the resources folder and as the key that manifest
// entries are matched against, so it must be spelled as in resources.list.
std::string TablePath(const Language& language, char letter) {
  return std::string("text/") + language.folder + "/" + letter + ".txt";
}

std::vector<rescomp::TextTableLine> CheckTable(const std::string& file, std::string_view source,
                                               std::vector<std::string>& errors) {
  std::vector<rescomp::TextTableLine> lines;
  // Parse line by line so that every malformed line is reported, not only
  // the first.
  std::string error;
  size_t start = 0;
  int number = 0;
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first line.
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++number;
    std::vector<rescomp::TextTableLine> one;
    if (!rescomp::ParseTextTableSource(line, one, error)) {
      // The parser sees one line at a time and cannot know its place in the file, so the message
      // is cut after its first ": " and gets the real file and line in front.
      errors.push_back(At(file, number) + error.substr(error.find(": ") + 2));
      continue;
    }
    for (rescomp::TextTableLine& entry : one) {
      // Replaces the parser's own numbering, which is relative to the single line it was given.
      entry.line = number;
      lines.push_back(std::move(entry));
    }
  }
  std::map<std::string, int> seen;
  for (const rescomp::TextTableLine& entry : lines) {
    // emplace keeps the first occurrence, so a third copy of a key is also reported against the
    // first one's line. Duplicates stay in the returned lines.
    auto [where, added] = seen.emplace(entry.key, entry.line);
    if (!added) {
      errors.push_back(At(file, entry.line) + Quoted(entry.key) + " is already on line " +
                       std::to_string(where->second));
    }
  }
  return lines;
}

void CompareWithEnglish(const std::string& englishFile, const std::vector<rescomp::TextTableLine>& english,
                        const std::string& file, const std::vector<rescomp::TextTableLine>& lines,
                        std::vector<std::string>& errors) {
  // Both maps point into the callers' vectors, which must stay unchanged while they are in use.
  // For a duplicate key the first entry wins.
  std::map<std::string, const rescomp::TextTableLine*> translated;
  for (const rescomp::TextTableLine& entry : lines) translated.emplace(entry.key, &entry);
  std::map<std::string, const rescomp::TextTableLine*> reference;
  for (const rescomp::TextTableLine& entry : english) reference.emplace(entry.key, &entry);

  for (const rescomp::TextTableLine& entry : english) {
    auto found = translated.find(entry.key);
    if (found == translated.end()) {
      errors.push_back(file + ": " + Quoted(entry.key) + " of " + englishFile + ":" + std::to_string(entry.line) +
                       " is missing");
      continue;
    }
    const rescomp::TextTableLine& other = *found->second;
    const std::string where = At(file, other.line) + Quoted(entry.key) + ": ";
    const std::string english_at = englishFile + ":" + std::to_string(entry.line);
    if (SubStrings(other.text) != SubStrings(entry.text)) {
      errors.push_back(where + std::to_string(SubStrings(other.text)) + " sub-strings, " + english_at + " has " +
                       std::to_string(SubStrings(entry.text)));
    }
    if (CaretCodes(other.text) != CaretCodes(entry.text)) {
      errors.push_back(where + "^ codes " + CaretCodes(other.text) + ", " + english_at + " has " +
                       CaretCodes(entry.text));
    }
    std::optional<size_t> buttons = AlertButtons(entry.text);
    // Only an English alert sets a requirement. A translation that lost the bracket shape gives no
    // count, which also differs from the English number and is reported.
    if (buttons && AlertButtons(other.text) != buttons) {
      errors.push_back(where + "not an alert with " + std::to_string(*buttons) + " button(s) as " + english_at);
    }
  }
  for (const rescomp::TextTableLine& entry : lines) {
    if (!reference.contains(entry.key)) {
      errors.push_back(At(file, entry.line) + Quoted(entry.key) + " is not in " + englishFile);
    }
  }
}

void CheckManifest(const std::string& manifestFile, std::string_view manifest, std::vector<std::string>& errors) {
  std::vector<rescomp::ManifestEntry> entries;
  std::string error;
  if (!rescomp::ParseManifest(manifest, manifestFile, entries, error)) {
    errors.push_back(error);
    // Without entries every table would look unlisted, so the parse error stands alone.
    return;
  }
  std::map<std::string, std::pair<int, bool>> expected;  // file -> (resource id, listed)
  for (const Language& language : kLanguages) {
    // The letter's character code is added to the language's hundreds: German G is 3 * 100 + 71 =
    // 371.
    for (char letter : kLetters) expected[TablePath(language, letter)] = {language.number * 100 + letter, false};
  }
  for (const rescomp::ManifestEntry& entry : entries) {
    auto it = expected.find(entry.file);
    if (it == expected.end()) {
      if (entry.file.starts_with("text/")) {
        errors.push_back(At(manifestFile, entry.line) + entry.file + " is not a table of a known language and letter");
      }
      continue;
    }
    // Marked as listed even if the entry turns out wrong below, so that one mistake is not
    // reported a second time as a missing entry.
    it->second.second = true;
    bool right = !entry.type.isId && entry.type.name == "TEXT" && entry.name.isId &&
                 entry.name.id == it->second.first && entry.textTable && entry.cp1252 && entry.crlf;
    if (!right) {
      errors.push_back(At(manifestFile, entry.line) + entry.file + " must be listed as TEXT " +
                       std::to_string(it->second.first) + " with the options texttable cp1252 crlf");
    }
  }
  for (const auto& [file, state] : expected) {
    if (!state.second) {
      errors.push_back(manifestFile + ": " + file + " is not listed (TEXT " + std::to_string(state.first) + ")");
    }
  }
}

std::vector<std::string> CheckTextTables(const std::string& resourcesFolder) {
  std::vector<std::string> errors;
  std::string text;
  const std::string manifestFile = resourcesFolder + "/resources.list";
  if (ReadFile(manifestFile, text)) CheckManifest(manifestFile, text, errors);
  else errors.push_back(manifestFile + ": cannot be read");

  for (char letter : kLetters) {
    std::string englishFile;
    std::vector<rescomp::TextTableLine> english;
    bool haveEnglish = false;
    for (const Language& language : kLanguages) {
      const std::string file = resourcesFolder + "/" + TablePath(language, letter);
      if (!ReadFile(file, text)) {
        errors.push_back(file + ": missing (every language has a table of every letter)");
        continue;
      }
      std::vector<rescomp::TextTableLine> lines = CheckTable(file, text, errors);
      // When the English table cannot be read, haveEnglish stays false and the other languages are
      // still checked on their own, just not compared.
      if (language.number == kLanguages[0].number) {
        englishFile = file;
        english = std::move(lines);
        haveEnglish = true;
      } else if (haveEnglish) {
        CompareWithEnglish(englishFile, english, file, lines, errors);
      }
    }
  }
  return errors;
}

}  // namespace textcheck
