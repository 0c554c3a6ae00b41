// Linked into every benchmark: the periodic service goes into the change
// queue's hook before main runs, as the program's start-up puts it there,
// so that a benchmark's edits and loops run their passes.
#include "app/periodic_service_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  return true;
}();

}  // namespace
