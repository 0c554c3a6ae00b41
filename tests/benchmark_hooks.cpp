// Linked into every benchmark: the periodic service goes into the change
// queue's hook before main runs, as the program's start-up puts it there,
// so that a benchmark's edits and loops run their passes; the editors and
// the score put their routines into the hook tables of the pieces every
// editor shares and of the windows, so that a benchmark's windows draw,
// scroll and lay out as the program's do.
#include "app/editor_common_hook_registration.h"
#include "app/editor_window_hook_registration.h"
#include "app/periodic_service_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  orvandel::RegisterEditorCommonHooks();
  orvandel::RegisterEditorWindowHooks();
  return true;
}();

}  // namespace
