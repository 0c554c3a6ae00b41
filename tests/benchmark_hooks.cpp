// Linked into every benchmark: the periodic service goes into the change
// queue's hook, and the engine's routines into the song model's engine hook
// table, before main runs, as the program's start-up puts them there, so
// that a benchmark's edits and loops run their passes and reach the engine.
#include "app/engine_hook_registration.h"
#include "app/periodic_service_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  orvandel::RegisterEngineHooks();
  return true;
}();

}  // namespace
