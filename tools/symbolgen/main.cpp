// symbolgen --output FILE: writes the C++ source of the score's seven
// symbol sets (see tools/symbolgen/symbol_blocks.h).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/symbolgen/symbol_blocks.h"

int main(int argc, char** argv) {
  const char* output = nullptr;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--output") == 0) output = argv[i + 1];
  if (!output) {
    std::fprintf(stderr, "usage: symbolgen --output FILE\n");
    return 2;
  }
  std::string source = symbolgen::SymbolSetSource();
  std::ofstream file(output, std::ios::binary);
  file << source;
  if (!file) {
    std::fprintf(stderr, "symbolgen: cannot write %s\n", output);
    return 1;
  }
  return 0;
}
