// Linked into every benchmark: the periodic service goes into the change
// queue's hook and every other registration fills its hook table
// (see the table of hook tables in docs/architecture.md) before main runs,
// as the program's start-up does, so that a benchmark's edits and loops run
// their passes and its windows draw, scroll and lay out as the program's do.
#include "app/editor_common_hook_registration.h"
#include "app/editor_window_hook_registration.h"
#include "engine/engine_hook_registration.h"
#include "engine/windows/engine_window_hook_registration.h"
#include "app/engine_window_editor_hook_registration.h"
#include "app/form_layer_hook_registration.h"
#include "forms/interface_hook_registration.h"
#include "platform/periodic_service_registration.h"
#include "platform/window_hook_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  orvandel::RegisterEngineHooks();
  orvandel::RegisterEngineWindowHooks();
  orvandel::RegisterEngineWindowEditorHooks();
  orvandel::RegisterFormLayerHooks();
  orvandel::RegisterEditorCommonHooks();
  orvandel::RegisterEditorWindowHooks();
  orvandel::RegisterInterfaceHooks();
  orvandel::RegisterWindowHooks();
  return true;
}();

}  // namespace
