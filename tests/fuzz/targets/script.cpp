// The automation script parser: any text either parses into steps or is
// refused with the number of the line that cannot be read.
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "host/automation/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::unique_ptr<host::automation::Script> script = host::automation::Script::Parse(text, &error);
  if (!script) {
    FUZZ_CHECK(error.rfind("line ", 0) == 0);
    FUZZ_CHECK(error.size() > 5 && error[5] >= '1' && error[5] <= '9');
    return 0;
  }
  FUZZ_CHECK(error.empty());
  int previousLine = 0;
  for (const host::automation::ScriptStep& step : script->Steps()) {
    FUZZ_CHECK(step.line > previousLine);
    previousLine = step.line;
    FUZZ_CHECK(!step.command.empty());
    for (char c : step.command) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
    // The text after the command is a tail of the line it came from.
    FUZZ_CHECK(text.find(step.rest) != std::string::npos);
  }
  FUZZ_CHECK(!script->Finished() || script->Steps().empty());
  return 0;
}
