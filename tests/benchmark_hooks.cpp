// Linked into every benchmark: the periodic service goes into the change
// queue's hook, and the form engine's and the windows' routines into the
// interface hooks, before main runs, as the program's start-up puts them
// there, so that a benchmark's edits and loops run their passes.
#include "app/interface_hook_registration.h"
#include "app/periodic_service_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  orvandel::RegisterInterfaceHooks();
  return true;
}();

}  // namespace
