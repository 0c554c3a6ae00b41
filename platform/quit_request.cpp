/*
 * Keeps one process-wide flag, false at start, which RequestQuit may set any number of times.
 */
#include "platform/quit_request.h"

namespace orvandel {
namespace {

bool& QuitFlag() {
  static bool quit = false;
  return quit;
}

}  // namespace

void RequestQuit() { QuitFlag() = true; }
bool QuitRequested() { return QuitFlag(); }
void ResetQuitRequestForTesting() { QuitFlag() = false; }

}  // namespace orvandel
