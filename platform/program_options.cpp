/*
 * Turns the argument list into a ProgramOptions value in one left-to-right pass, and builds the
 * usage and headless texts as strings. Nothing here prints or exits; acting on help or error is
 * left to the caller.
 */
#include "platform/program_options.h"

namespace orvandel {

ProgramOptions ParseProgramOptions(const std::vector<std::string>& args) {
  ProgramOptions options;
  // The first error wins and parsing goes on, so for "--bad --help" both error and help are set.
  auto fail = [&options](const std::string& error) {
    if (options.error.empty()) options.error = error;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--script") {
      // The next word is taken whatever it looks like: "--script --headless" makes "--headless"
      // the script name.
      if (i + 1 < args.size()) options.script = args[++i];
      else fail("--script needs a FILE");
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--print-log") {
      options.printLog = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg.rfind("--", 0) == 0) {
      // rfind from position 0 can match only at the start, so this is a prefix test. A single-dash
      // word such as -x goes on to the file name.
      fail("unknown option " + arg);
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      // The words My and Song give "My Song", even with an option between them.
      options.file += ' ';
      options.file += arg;
    }
  }
  return options;
}

std::string ProgramUsage() {
  return "usage: orvandel [--headless] [--script FILE] [--print-log] [--help] [FILE]\n"
         "\n"
         "  FILE           the song to open at start\n"
         "  --headless     run without showing the screen, until asked to quit\n"
         "                 (Ctrl+C or SIGTERM)\n"
         "  --script FILE  run headless in virtual time, driven by the script FILE\n"
         "                 (see docs/automation-script.md); the script's exit code\n"
         "                 is the program's, and the automation log is printed at the end\n"
         "  --print-log    print the automation log as it is written\n"
         "  -h, --help     print this and exit\n"
         "\n"
         "On an X11 desktop (DISPLAY set) the program shows its screen in a window;\n"
         "elsewhere it runs headless.\n";
}

std::string HeadlessNote(HeadlessReason reason, const char* display) {
  const std::string quit = "orvandel: it runs until asked to quit: press Ctrl+C (or send SIGTERM).\n";
  const std::string choice =
      "orvandel: without a display, --script FILE (a script drives the program and ends it)\n"
      "          or --headless is the usual choice; --help lists the options.\n";
  switch (reason) {
    case HeadlessReason::Asked:
      return "orvandel: running headless, nothing is shown.\n" + quit;
    case HeadlessReason::NoDisplay:
      return "orvandel: no display (DISPLAY is not set): running headless, nothing is shown.\n" + quit + choice;
    case HeadlessReason::DisplayUnavailable:
      // A std::string must not be built from null.
      return "orvandel: cannot show the screen on display \"" + std::string(display ? display : "") +
             "\": running headless, nothing is shown.\n" + quit + choice;
  }
  return quit;
}

}  // namespace orvandel
