// The program's entry point.
//
// For now the program initialises its memory and, when a script is given,
// runs a message loop that the script drives; the application start-up
// (frame window, preferences, engine, documents) comes with its own piece.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "host/user/message_queue.h"
#include "platform/handle_memory.h"

namespace {

struct Options {
  std::string script;
  bool ok = true;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
      options.script = argv[++i];
    } else if (std::strcmp(argv[i], "--headless") == 0) {
      // The program is headless unless a desktop presenter is built in.
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "orvandel: unknown option %s\n", argv[i]);
      options.ok = false;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  if (!options.ok) {
    std::fprintf(stderr, "usage: orvandel [--headless] [--script FILE] [FILE]\n");
    return 2;
  }
  orvandel::InitMemory();
  if (orvandel::MemError() != 0) return 1;
  if (options.script.empty()) return 0;

  std::unique_ptr<host::automation::Script> script = host::automation::StartScriptFile(options.script);
  if (!script) return 2;
  host::MSG msg{};
  while (host::GetMessageA(&msg, 0, 0, 0) > 0) {
    host::TranslateMessage(&msg);
    host::DispatchMessageA(&msg);
  }
  for (const std::string& line : host::automation::LogLines()) std::printf("%s\n", line.c_str());
  return script->ExitCode();
}
