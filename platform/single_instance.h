// A second start of the program.  Before anything else a start claims the
// program's DDE service name; the name is taken atomically, so of starts at
// the same moment exactly one becomes the first.  A start that finds the
// name held by a live instance finds that instance by its frame title,
// brings it to the front (restored when minimised), hands it the
// command-line path through DDE and ends, touching no file or port of its
// own.  When the first refuses the path or does not answer, the second says
// so on its error output and ends with 1.  When there is no private DDE
// folder the start says so and runs on its own, without hand-over.
#pragma once

#include <string>

namespace orvandel {

// The DDE command that hands a path over: "[OPEN(path)]", with the path in
// double quotes (each '"' in it doubled) when it holds '(', ')', '[', ']' or
// '"' or begins or ends with a blank.
std::string OpenCommandFor(const std::string& path);

struct HandOverResult {
  bool ended = false;   // a running instance is there: this start ends now
  int exitCode = 0;     // for an ended start: 0 when the hand-over went through
  std::string message;  // what the start said (also written to the error output); empty when all went well
};

HandOverResult HandOverToRunningInstance(const char* commandLine);

}  // namespace orvandel
