// recordcheck: fails when a byte-exact record is read around its view.
//
//   recordcheck --root DIR --allow FILE FOLDER...
//
// Runs the check of record_check.h over the FOLDERs of DIR with the allowed
// files of FILE.  Prints every problem as "file:line: what" and exits with 1;
// exits with 0 when there is none.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/recordcheck/record_check.h"

int main(int argc, char** argv) {
  std::string root, allowFile;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--root" || arg == "--allow") && i + 1 < argc) {
      (arg == "--root" ? root : allowFile) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "recordcheck: error: unknown option " << arg << "\n";
      return 2;
    } else {
      folders.push_back(arg);
    }
  }
  if (root.empty() || allowFile.empty() || folders.empty()) {
    std::cerr << "recordcheck: error: usage: recordcheck --root DIR --allow FILE FOLDER...\n";
    return 2;
  }
  std::ifstream in(allowFile);
  if (!in) {
    std::cerr << "recordcheck: error: cannot read " << allowFile << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> problems;
  std::vector<std::string> allowed = recordcheck::ParseAllowList(text.str(), problems);
  for (const std::string& p : recordcheck::CheckTree(root, folders, allowed)) problems.push_back(p);
  for (const std::string& p : problems) std::cerr << p << "\n";
  if (!problems.empty()) {
    std::cerr << "recordcheck: " << problems.size() << " problem(s)\n";
    return 1;
  }
  std::cout << "recordcheck: no field helper call outside the record views and the allow-list\n";
  return 0;
}
