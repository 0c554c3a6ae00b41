/*
 * Holds one program-wide flag, on at start and changed by its setter alone; the instance is asked
 * for anew on each call.
 */
#include "engine/engine_utilities.h"

#include "platform/program_identity.h"

namespace orvandel {
namespace {

bool offscreenEnabled = true;

}  // namespace

host::HINSTANCE GetAppInstance() { return ProgramInstance(); }

bool IsOffscreenEnabled() { return offscreenEnabled; }
void SetOffscreenEnabled(bool enabled) { offscreenEnabled = enabled; }

int AlwaysTrue() { return 1; }

}  // namespace orvandel
