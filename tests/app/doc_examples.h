// The example scripts of the documentation, as the tests run them.
//
// In a Markdown file an example is a fenced block whose info string is
// `script`.  A fenced `log` block right after it (prose may stand between)
// lists lines the program's output must contain, in that order, each as a
// part of one output line.  Any other fenced block is left alone.
#pragma once

#include <string>
#include <vector>

namespace orvandel::testing_support {

struct DocExample {
  std::string file;  // as given to ExtractDocExamples
  int line = 0;      // of the opening fence, from 1
  std::string script;
  std::vector<std::string> log;  // expected lines, in order
};

// The examples of one Markdown text.  Faults of form (an unclosed fence, a
// `log` block without its script, an empty script) are added to `errors` as
// "FILE:LINE: what".
std::vector<DocExample> ExtractDocExamples(const std::string& markdown, const std::string& file,
                                           std::vector<std::string>* errors);

// Whether every line of `expected` is found in `output` as part of a line,
// each in a later line than the one before.  Answers the first line that is
// not found in `missing`.
bool OutputHasLinesInOrder(const std::string& output, const std::vector<std::string>& expected, std::string* missing);

}  // namespace orvandel::testing_support
