// ENTRY POINT: see engine_start.h.
#include "song/engine_start.h"

namespace orvandel {
namespace {
bool started = false;
}  // namespace

void InitSequencerEngine() { started = true; }
void ShutdownSequencerEngine() { started = false; }
bool SequencerEngineStarted() { return started; }
void EngineActivationHook(int) {}

}  // namespace orvandel
