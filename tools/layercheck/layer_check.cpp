/*
 * Checks that source files include only files of their own layer or a lower one. The layer table
 * is parsed into a vector whose index is the layer's height, so an include points upward when its
 * target's index is greater than that of the including file. CheckTree collects and sorts the
 * files, tests the table against them, then scans each file's includes and sorts the upward ones
 * into known and new. Known pairs that were not met as upward are reported last. The parsers add
 * errors to the caller's vector and carry on, so one run can show several.
 */
#include "tools/layercheck/layer_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace layercheck {
namespace {

// The result is a view into the caller's text and must not outlive it. The casts matter because
// isspace is undefined for a negative char, which a byte of UTF-8 text can be.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The cells of a table row "| a | b | c |", trimmed; none for another line.
std::vector<std::string> Cells(std::string_view line) {
  std::vector<std::string> cells;
  line = Trimmed(line);
  // The size test keeps a lone "|" from serving as both the first and the last bar.
  if (line.size() < 2 || line.front() != '|' || line.back() != '|') return cells;
  line = line.substr(1, line.size() - 2);
  size_t start = 0;
  // The loop runs one step past the end so that the last cell, which has no bar after it any more,
  // is stored too. "| a | b |" becomes " a | b " and gives "a" and "b".
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == '|') {
      cells.emplace_back(Trimmed(line.substr(start, i - start)));
      start = i + 1;
    }
  }
  return cells;
}

// A row such as "|---|:-:|" counts, one with an empty cell does not. The first test is needed
// because all_of is true for no cells.
bool IsSeparatorRow(const std::vector<std::string>& cells) {
  return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
    return !c.empty() && c.find_first_not_of("-: ") == std::string::npos;
  });
}

bool IsSourceFile(std::string_view path) {
  return path.ends_with(".h") || path.ends_with(".cpp");
}

// Whether a table entry names the file at `path`: a folder ("dir/") every
// file below it, a file's path without its ending that file's header and
// source.
bool EntryNames(std::string_view entry, std::string_view path) {
  // back() needs an entry that is not empty; ParseLayerTable drops empty ones, and a caller that
  // builds its own layers must do the same.
  if (entry.back() == '/') return path.starts_with(entry);
  if (!path.starts_with(entry)) return false;
  // An empty ending means the entry was written with its extension. For the entry "platform/text",
  // the path "platform/text_tables.h" leaves "_tables.h" and is refused.
  std::string_view ending = path.substr(entry.size());
  return ending.empty() || ending == ".h" || ending == ".cpp";
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The include of a quoted path a line's code holds, if it holds one.
void AddInclude(std::vector<Include>& found, int number, std::string_view code) {
  std::string_view rest = Trimmed(code);
  if (rest.empty() || rest.front() != '#') return;
  // Trimming after '#' and again after the word accepts "#  include". A longer word such as
  // include_next passes the prefix test but leaves "_next", which fails the test for a quote, as
  // does an include in angle brackets.
  rest = Trimmed(rest.substr(1));
  if (!rest.starts_with("include")) return;
  rest = Trimmed(rest.substr(7));
  if (rest.empty() || rest.front() != '"') return;
  size_t close = rest.find('"', 1);
  if (close == std::string_view::npos) return;
  found.push_back({number, std::string(rest.substr(1, close - 1))});
}

}  // namespace

std::vector<Layer> ParseLayerTable(std::string_view markdown, std::vector<std::string>& errors) {
  std::vector<Layer> layers;
  std::istringstream in{std::string(markdown)};
  std::string raw;
  bool inTable = false, found = false;
  // Spans all rows, so an entry repeated in another layer is caught as well as one repeated in its
  // own row.
  std::set<std::string> seen;
  while (std::getline(in, raw)) {
    std::vector<std::string> cells = Cells(raw);
    if (!inTable) {
      if (!found && !cells.empty() && cells.front() == "layer") inTable = found = true;
      continue;
    }
    if (cells.empty()) break;  // the table's end
    if (IsSeparatorRow(cells)) continue;
    Layer layer;
    layer.name = cells.front();
    const std::string& last = cells.back();
    // Each pass starts at an opening backquote and moves open past the closing one before any
    // continue, so the next search cannot take a closing mark for an opening one. For "`a/` `b/`"
    // the passes give a/ and b/, and text between the pairs is ignored.
    for (size_t open = last.find('`'); open != std::string::npos; open = last.find('`', open)) {
      size_t close = last.find('`', open + 1);
      if (close == std::string::npos) {
        errors.push_back("layer table, layer " + layer.name + ": a backquote without its pair");
        break;
      }
      std::string entry = last.substr(open + 1, close - open - 1);
      open = close + 1;
      if (entry.empty()) continue;
      if (!seen.insert(entry).second) {
        errors.push_back("layer table: `" + entry + "` is named twice");
        continue;
      }
      layer.entries.push_back(entry);
    }
    if (layer.entries.empty()) errors.push_back("layer table, layer " + layer.name + ": no folder or file");
    // A row with errors is still stored, so the layers after it keep the index their place in the
    // table gives them.
    layers.push_back(std::move(layer));
  }
  if (!found) errors.push_back("no layer table (a table whose first header cell is \"layer\")");
  return layers;
}

int LayerOf(const std::vector<Layer>& layers, std::string_view path) {
  int best = -1;
  // Zero stands for no match. A folder scores its length and a file entry the largest size_t, so
  // no folder can beat a file entry. The comparison is strict, so on equal scores the lower layer
  // stays.
  size_t bestScore = 0;
  for (size_t i = 0; i < layers.size(); ++i) {
    for (const std::string& entry : layers[i].entries) {
      size_t score = 0;
      if (EntryNames(entry, path)) {
        // A file before any folder, a deeper folder before the one above it.
        score = entry.back() == '/' ? entry.size() : std::string::npos;
      }
      if (score > bestScore) {
        bestScore = score;
        best = static_cast<int>(i);
      }
    }
  }
  return best;
}

std::vector<Include> FindIncludes(std::string_view source) {
  std::vector<Include> found;
  bool inComment = false;
  int number = 0;
  size_t start = 0;
  // The comparison includes the end so that a last line without a newline is read. After it, start
  // is one past the size and the loop ends.
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++number;
    // A line with no comment mark in it is its own code, and a line inside
    // a block comment that does not end it holds none.
    if (inComment && line.find("*/") == std::string_view::npos) continue;
    // Only a line with a '/' can open a comment, so others skip the copy below. An include with a
    // folder in its path does take the slower way.
    if (!inComment && line.find('/') == std::string_view::npos) {
      if (line.find('#') != std::string_view::npos) AddInclude(found, number, line);
      continue;
    }
    // What the line holds outside block comments, up to a line comment.
    std::string code;
    for (size_t i = 0; i < line.size(); ++i) {
      if (inComment) {
        if (line.compare(i, 2, "*/") == 0) {
          inComment = false;
          ++i;
        }
      } else if (line.compare(i, 2, "/*") == 0) {
        inComment = true;
        ++i;
        // A comment separates words as a space does, so the text on its two sides must not join.
        code += ' ';
      } else if (line.compare(i, 2, "//") == 0) {
        break;
      } else {
        code += line[i];
      }
    }
    AddInclude(found, number, code);
  }
  return found;
}

std::vector<KnownInclude> ParseKnownList(std::string_view text, std::vector<std::string>& errors) {
  std::vector<KnownInclude> known;
  std::istringstream in{std::string(text)};
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    std::string_view line = raw;
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::istringstream words{std::string(line)};
    std::string file, target, extra;
    // Reading past the last word leaves the remaining strings empty. No file means a blank or
    // comment line, no target means one word, and a filled extra means at least three.
    words >> file >> target >> extra;
    if (file.empty()) continue;
    if (target.empty() || !extra.empty()) {
      errors.push_back("known list line " + std::to_string(number) + ": \"file include\", two paths");
      continue;
    }
    known.emplace_back(file, target);
  }
  return known;
}

Report CheckTree(const std::string& root, const std::vector<std::string>& folders,
                 const std::vector<Layer>& layers, const std::vector<KnownInclude>& known) {
  namespace fs = std::filesystem;
  Report report;
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    fs::path dir = fs::path(root) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      report.problems.push_back(folder + ": no such folder");
      continue;
    }
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file() || !IsSourceFile(it->path().string())) continue;
      // Paths relative to the root with '/' between the parts have the form of the table's
      // entries, which are compared as plain text.
      files.push_back(fs::relative(it->path(), root).generic_string());
    }
  }
  // A directory walk has no fixed order; sorting makes the report the same on each run.
  std::sort(files.begin(), files.end());

  // Every entry of the table names a file or folder of the tree.
  for (const Layer& layer : layers) {
    for (const std::string& entry : layer.entries) {
      bool names =
          std::any_of(files.begin(), files.end(), [&](const std::string& f) { return EntryNames(entry, f); });
      if (!names) report.problems.push_back("layer table, layer " + layer.name + ": `" + entry + "` names no source file");
    }
  }

  const std::set<KnownInclude> knownSet(known.begin(), known.end());
  std::set<KnownInclude> stillUpward;
  for (const std::string& file : files) {
    int from = LayerOf(layers, file);
    // Without a layer there is nothing to compare the includes with, so they are not read.
    if (from < 0) {
      report.problems.push_back(file + ": in no layer of the table in docs/architecture.md");
      continue;
    }
    for (const Include& inc : FindIncludes(ReadFile(fs::path(root) / file))) {
      int to = LayerOf(layers, inc.target);
      // A target in no layer gives -1, which is below each valid index, so it passes. With low at
      // 0 and high at 1, low including high gives 1 > 0 and goes on.
      if (to <= from) continue;
      KnownInclude key{file, inc.target};
      if (knownSet.count(key)) {
        // The set keeps a pair once, while the counts below grow with each include line. A known
        // header included twice by one file adds 2 to remaining but needs one line in the list.
        stillUpward.insert(key);
        ++report.upward[{layers[from].name, layers[to].name}];
        ++report.remaining;
        continue;
      }
      report.problems.push_back(file + ":" + std::to_string(inc.line) + ": includes " + inc.target + " (layer " +
                                layers[to].name + ") from layer " + layers[from].name +
                                ": an upward include; reach the upper layer through a change notice or a hook");
    }
  }
  // Must follow the scan, since stillUpward is complete only then. Going through the list rather
  // than the set reports problems in the list's order.
  for (const KnownInclude& k : known) {
    if (!stillUpward.count(k))
      report.problems.push_back("known upward include \"" + k.first + " " + k.second +
                                "\" is no upward include now: remove its line from the list");
  }
  return report;
}

}  // namespace layercheck
