// Linked into every benchmark: the periodic service goes into the change
// queue's hook and the windows', the editors' and the score's routines into
// the forms layer's hook table before main runs, as the program's start-up
// puts them there, so that a benchmark's edits and loops run their passes
// and its windows' frames and forms reach the editors as in the program.
#include "app/form_layer_hook_registration.h"
#include "app/periodic_service_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  orvandel::RegisterFormLayerHooks();
  return true;
}();

}  // namespace
