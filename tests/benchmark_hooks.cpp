// Linked into every benchmark: the periodic service goes into the change
// queue's hook, and the engine's routines into the song model's engine hook
// table, before main runs, as the program's start-up puts them there, so
// that a benchmark's edits and loops run their passes and reach the engine;
// the engine's windows go into the engine's hook table the same way, the
// windows', the editors' and the score's routines into the forms layer's,
// and the editors' and the score's into the hook tables of the pieces every
// editor shares and of the windows, so that a benchmark's windows draw,
// scroll and lay out as the program's do.
#include "app/editor_common_hook_registration.h"
#include "app/editor_window_hook_registration.h"
#include "app/engine_hook_registration.h"
#include "app/engine_window_hook_registration.h"
#include "app/form_layer_hook_registration.h"
#include "app/periodic_service_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  orvandel::RegisterEngineHooks();
  orvandel::RegisterEngineWindowHooks();
  orvandel::RegisterFormLayerHooks();
  orvandel::RegisterEditorCommonHooks();
  orvandel::RegisterEditorWindowHooks();
  return true;
}();

}  // namespace
