// layercheck: fails when a source file includes a file of a layer above its own.
//
//   layercheck --root DIR --table FILE [--known FILE] [--counts] FOLDER...
//
// Runs the check of layer_check.h over the FOLDERs of DIR with the layer
// table of FILE (docs/architecture.md) and the known upward includes of the
// --known file.  Prints every problem as "file:line: what" and exits with 1;
// exits with 0 when there is none.  With --counts it prints the known upward
// includes still there per pair of layers as well.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/layercheck/layer_check.h"

namespace {

bool Read(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root, tableFile, knownFile;
  bool counts = false;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--root" || arg == "--table" || arg == "--known") && i + 1 < argc) {
      (arg == "--root" ? root : arg == "--table" ? tableFile : knownFile) = argv[++i];
    } else if (arg == "--counts") {
      counts = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "layercheck: error: unknown option " << arg << "\n";
      return 2;
    } else {
      folders.push_back(arg);
    }
  }
  if (root.empty() || tableFile.empty() || folders.empty()) {
    std::cerr << "layercheck: error: usage: layercheck --root DIR --table FILE [--known FILE] [--counts] FOLDER...\n";
    return 2;
  }
  std::string tableText, knownText;
  if (!Read(tableFile, tableText)) {
    std::cerr << "layercheck: error: cannot read " << tableFile << "\n";
    return 2;
  }
  if (!knownFile.empty() && !Read(knownFile, knownText)) {
    std::cerr << "layercheck: error: cannot read " << knownFile << "\n";
    return 2;
  }
  std::vector<std::string> problems;
  std::vector<layercheck::Layer> layers = layercheck::ParseLayerTable(tableText, problems);
  std::vector<layercheck::KnownInclude> known = layercheck::ParseKnownList(knownText, problems);
  layercheck::Report report = layercheck::CheckTree(root, folders, layers, known);
  problems.insert(problems.end(), report.problems.begin(), report.problems.end());
  if (counts) {
    for (const auto& [pair, n] : report.upward) std::cout << n << " " << pair.first << " -> " << pair.second << "\n";
  }
  for (const std::string& p : problems) std::cerr << p << "\n";
  if (!problems.empty()) {
    std::cerr << "layercheck: " << problems.size() << " problem(s)\n";
    return 1;
  }
  if (report.remaining == 0)
    std::cout << "layercheck: no upward include\n";
  else
    std::cout << "layercheck: no upward include but the " << report.remaining << " known ones of " << knownFile << "\n";
  return 0;
}
