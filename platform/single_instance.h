// A second start of the program: it finds the running instance by its
// frame title, brings it to the front (restored when minimised), hands it
// the command-line path through DDE ("[OPEN(path)]") and ends, touching no
// file or port of its own.
#pragma once

#include <string>

namespace orvandel {

// The DDE command that hands a path over.
std::string OpenCommandFor(const std::string& path);
// True when a running instance took over (this start must end now).
bool HandOverToRunningInstance(const char* commandLine);

}  // namespace orvandel
