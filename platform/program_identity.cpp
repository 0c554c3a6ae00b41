/*
 * Keeps one process-wide record in a function-local static, built on first use, so a getter called
 * before the entry's setters answers instance 0, an empty command line and SW_SHOWNORMAL.
 */
#include "platform/program_identity.h"

#include <string>

#include "host/user/window_constants.h"

namespace orvandel {
namespace {

struct IdentityState {
  host::HINSTANCE instance = 0;
  std::string commandLine;
  int showFlag = host::SW_SHOWNORMAL;
};

IdentityState& State() {
  static IdentityState state;
  return state;
}

}  // namespace

host::HINSTANCE ProgramInstance() { return State().instance; }
const char* CommandLine() { return State().commandLine.c_str(); }
int ShowFlag() { return State().showFlag; }

// Null is kept as an empty string; pointers CommandLine() gave out earlier may not outlive this.
void KeepCommandLine(const char* commandLine) { State().commandLine = commandLine ? commandLine : ""; }

void KeepProgramInstance(host::HINSTANCE instance, int showFlag) {
  State().instance = instance;
  State().showFlag = showFlag;
}

void ResetProgramIdentityForTesting() { State() = IdentityState{}; }

}  // namespace orvandel
