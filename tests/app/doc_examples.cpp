/*
 * Splits a Markdown text into its fenced blocks, turns the script blocks into examples and gives
 * the lines of a following log block to the latest of them; a second function checks a program's
 * output against such a list of lines. Both cut their text with the same line splitter, so a
 * carriage return before a newline does not reach the comparisons. Nothing is kept between calls.
 */
#include "doc_examples.h"

#include <sstream>

namespace orvandel::testing_support {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A newline at the end of the text opens no further line: "a\nb\n" and "a\nb" both give two lines,
// and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<DocExample> ExtractDocExamples(const std::string& markdown, const std::string& file,
                                           std::vector<std::string>* errors) {
  auto fault = [&](int line, const std::string& what) {
    if (errors) errors->push_back(file + ":" + std::to_string(line) + ": " + what);
  };
  std::vector<DocExample> examples;
  std::vector<std::string> lines = Lines(markdown);
  // Whether the last fenced block was an example still without its log.
  bool scriptOpenForLog = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("```", 0) != 0) continue;
    int opening = static_cast<int>(i) + 1;
    std::string info = Trim(lines[i].substr(3));
    std::vector<std::string> body;
    bool closed = false;
    // Advances the outer loop's own index, so the search goes on after the closing fence and no
    // line of the body is taken for an opening one. The closing fence may be indented, the opening
    // one may not.
    for (++i; i < lines.size(); ++i) {
      if (Trim(lines[i]) == "```") {
        closed = true;
        break;
      }
      body.push_back(lines[i]);
    }
    if (!closed) {
      fault(opening, "the fenced block is not closed");
      break;
    }
    if (info == "script") {
      DocExample example;
      example.file = file;
      example.line = opening;
      bool anyCommand = false;
      for (const std::string& line : body) {
        example.script += line + "\n";
        std::string t = Trim(line);
        if (!t.empty() && t[0] != '#') anyCommand = true;
      }
      // The example is still added, so the caller gets the fault and the script.
      if (!anyCommand) fault(opening, "the example script has no command");
      examples.push_back(example);
      scriptOpenForLog = true;
    } else if (info == "log") {
      if (!scriptOpenForLog) {
        fault(opening, "a log block without an example script before it");
      } else {
        for (const std::string& line : body) {
          if (!Trim(line).empty()) examples.back().log.push_back(Trim(line));
        }
      }
      // A script takes one log at most: a second log block finds the flag cleared and is a fault.
      scriptOpenForLog = false;
    } else {
      scriptOpenForLog = false;
    }
  }
  return examples;
}

bool OutputHasLinesInOrder(const std::string& output, const std::vector<std::string>& expected, std::string* missing) {
  std::vector<std::string> lines = Lines(output);
  size_t at = 0;
  for (const std::string& want : expected) {
    while (at < lines.size() && lines[at].find(want) == std::string::npos) ++at;
    if (at == lines.size()) {
      if (missing) *missing = want;
      return false;
    }
    // Steps past the matched line, so one line "hello world" cannot serve both "hello" and
    // "world".
    ++at;
  }
  return true;
}

}  // namespace orvandel::testing_support
