// Linked into every benchmark: the periodic service goes into the change
// queue's hook and the window layer's routines into the table of the layers
// below it before main runs, as the program's start-up puts them there, so
// that a benchmark's edits and loops run their passes and reach the windows.
#include "app/periodic_service_registration.h"
#include "app/window_hook_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  orvandel::RegisterWindowHooks();
  return true;
}();

}  // namespace
