// The program's command line as the user types it, and what the program
// says about it: the usage text, the errors, and the note shown when it
// runs headless in real time (where it has no end but a quit request).
//
//   orvandel [--headless] [--script FILE] [--print-log] [--help] [FILE]
#pragma once

#include <string>
#include <vector>

namespace orvandel {

struct ProgramOptions {
  std::string script;  // --script FILE
  std::string file;    // the document to open; several words are joined by blanks
  bool headless = false;
  bool printLog = false;
  bool help = false;   // --help or -h: print the usage and exit 0
  // Empty when the line could be read; else what was wrong (one line, no
  // newline), to be printed before the usage with exit code 2.
  std::string error;
};

// Reads the arguments after the program's name.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& args);

// The usage: one line of synopsis, then every option with what it does.
// Ends with a newline.
std::string ProgramUsage();

// How the program came to run headless without a script.
enum class HeadlessReason {
  Asked,               // --headless
  NoDisplay,           // DISPLAY is not set
  DisplayUnavailable,  // DISPLAY is set, but the screen cannot be shown there
};

// The note for standard error when the program runs headless in real time:
// that nothing is shown and that Ctrl+C (or SIGTERM) quits; without a
// display also that a script or --headless is the usual choice there.
// `display` is the DISPLAY variable's value (empty or null when unset).
// Ends with a newline.
std::string HeadlessNote(HeadlessReason reason, const char* display);

}  // namespace orvandel
