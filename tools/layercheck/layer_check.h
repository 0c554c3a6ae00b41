// The source check that keeps every folder standing on the layers below it.
//
// docs/architecture.md holds the layer table, bottom layer first: the first
// Markdown table whose header's first cell is "layer".  Each row names a
// layer (its first cell) and, in its last cell, the folders and files that
// belong to it, each in backquotes: a folder ends with '/' (`song/`), a file
// is named by its path without the extension (`platform/handle_memory`: its
// .h and its .cpp) or with it.  A file belongs to the layer of its longest
// match, a file entry before any folder.
//
// The check reads every #include "..." of the program's source files and
// reports one that names a file of a layer above the including file's own.
// Includes within a layer, and of a lower layer, are the rule.  While the
// code still holds upward includes, the ones known are listed in a text file
// ("file include" per line, '#' starts a comment); those pass, every other
// upward include fails, and a listed include that is no longer upward (cut,
// or a file moved) fails until its line is removed, so the list only
// shrinks.  A source file in no layer fails too, and a table entry that
// names no file, so that the table and the tree cannot drift apart.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace layercheck {

struct Layer {
  std::string name;
  std::vector<std::string> entries;  // "song/" (a folder) or "platform/handle_memory" (a file pair)
};

// The layer table of a Markdown text, bottom first.  A table that is
// missing, a row without entries, or an entry named twice is an error.
std::vector<Layer> ParseLayerTable(std::string_view markdown, std::vector<std::string>& errors);

// The layer (index into `layers`) a source path belongs to, or -1.
int LayerOf(const std::vector<Layer>& layers, std::string_view path);

struct Include {
  int line = 0;        // 1-based
  std::string target;  // as written between the quotes
};

// The quoted includes of one file's text; those inside comments are skipped.
std::vector<Include> FindIncludes(std::string_view source);

using KnownInclude = std::pair<std::string, std::string>;  // file, include

// The known upward includes, "file include" per line; a line of another
// shape is an error.
std::vector<KnownInclude> ParseKnownList(std::string_view text, std::vector<std::string>& errors);

struct Report {
  std::vector<std::string> problems;  // "file:line: what" or "what"
  // The upward includes still found (every one of them known when there is
  // no problem), counted per pair of layer names, from and to.
  std::map<std::pair<std::string, std::string>, int> upward;
  int remaining = 0;  // their sum
};

// Walks `folders` (relative to `root`) for .h and .cpp files and checks
// their includes against `layers` and `known`.
Report CheckTree(const std::string& root, const std::vector<std::string>& folders,
                 const std::vector<Layer>& layers, const std::vector<KnownInclude>& known);

}  // namespace layercheck
