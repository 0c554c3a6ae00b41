// The pieces every text source of the resource compiler is read with: its
// lines numbered from 1, words split at blanks, decimal numbers, the "line
// N: " start of an error, and 16-bit little-endian fields of the output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rescomp {

// Walks a source line by line.  Each line comes without its line end and
// without a CR before it.  With `trailingEmptyLine` a source that ends in a
// line end yields one more, empty, line (the readers that finish their last
// item on it ask for it).
class SourceLines {
 public:
  SourceLines(std::string_view source, bool trailingEmptyLine) : source_(source), trailing_(trailingEmptyLine) {}
  // The next line into `line`, `number` and `last`; false after the last.
  bool Next();

  std::string_view line;
  int number = 0;
  bool last = false;  // the line runs to the end of the source

 private:
  std::string_view source_;
  bool trailing_;
  size_t at_ = 0;
};

std::string LinePrefix(int number);
std::vector<std::string_view> SplitWords(std::string_view line);
// A whole word as a decimal number (a sign allowed).
bool ParseNumber(std::string_view word, int& value);
void PutLE16(std::string& out, size_t at, int value);

}  // namespace rescomp
