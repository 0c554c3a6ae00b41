// Linked into every benchmark: the periodic service goes into the change
// queue's hook and every other registration fills its hook table
// (see the table of hook tables in docs/architecture.md) before main runs,
// as the program's start-up does, so that a benchmark's edits and loops run
// their passes and its windows draw, scroll and lay out as the program's do.
#include "editors/editor_common_hook_registration.h"
#include "editors/editor_window_hook_registration.h"
#include "editors/engine_window_editor_hook_registration.h"
#include "editors/form_layer_hook_registration.h"
#include "engine/engine_hook_registration.h"
#include "engine/windows/engine_window_hook_registration.h"
#include "forms/interface_hook_registration.h"
#include "platform/periodic_service_registration.h"
#include "platform/window_hook_registration.h"
#include "score/window/editor_common_score_hook_registration.h"
#include "score/window/editor_window_score_hook_registration.h"
#include "score/window/engine_window_score_hook_registration.h"
#include "score/window/form_layer_score_hook_registration.h"

namespace {

[[maybe_unused]] const bool kPeriodicService = [] {
  orvandel::RegisterPeriodicService();
  orvandel::RegisterEngineHooks();
  orvandel::RegisterEngineWindowHooks();
  orvandel::RegisterEngineWindowEditorHooks();
  orvandel::RegisterEngineWindowScoreHooks();
  orvandel::RegisterFormLayerHooks();
  orvandel::RegisterFormLayerScoreHooks();
  orvandel::RegisterEditorCommonHooks();
  orvandel::RegisterEditorCommonScoreHooks();
  orvandel::RegisterEditorWindowHooks();
  orvandel::RegisterEditorWindowScoreHooks();
  orvandel::RegisterInterfaceHooks();
  orvandel::RegisterWindowHooks();
  return true;
}();

}  // namespace
