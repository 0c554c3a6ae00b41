// textcheck: fails the build when the text tables are incomplete.
//
//   textcheck --resources DIR [--stamp FILE]
//
// Runs the check of text_check.h over DIR (the resources folder).  Prints
// every problem and exits with 1; on success writes the stamp file (when
// given) so the build knows the check passed.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/textcheck/text_check.h"

int main(int argc, char** argv) {
  std::string resources, stamp;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--resources") resources = argv[i + 1];
    else if (option == "--stamp") stamp = argv[i + 1];
    else {
      std::cerr << "textcheck: error: unknown option " << option << "\n";
      return 1;
    }
  }
  if (argc % 2 == 0 || resources.empty()) {
    std::cerr << "textcheck: error: usage: textcheck --resources DIR [--stamp FILE]\n";
    return 1;
  }
  std::vector<std::string> errors = textcheck::CheckTextTables(resources);
  for (const std::string& error : errors) std::cerr << "textcheck: error: " << error << "\n";
  if (!errors.empty()) {
    std::cerr << "textcheck: " << errors.size() << " problem(s) in the text tables\n";
    return 1;
  }
  if (!stamp.empty()) {
    std::ofstream out(stamp, std::ios::trunc);
    out << "text tables checked\n";
    if (!out.flush()) {
      std::cerr << "textcheck: error: cannot write " << stamp << "\n";
      return 1;
    }
  }
  return 0;
}
