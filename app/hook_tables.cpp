/*
 * Fills all the hook tables in one call, which FillDocumentTypesAndHooks makes before any other
 * registration.
 */
#include "app/hook_tables.h"

#include "app/editor_common_hook_registration.h"
#include "app/editor_hook_registration.h"
#include "app/editor_window_hook_registration.h"
#include "engine/engine_hook_registration.h"
#include "engine/windows/engine_window_hook_registration.h"
#include "app/engine_window_editor_hook_registration.h"
#include "app/form_layer_hook_registration.h"
#include "forms/interface_hook_registration.h"
#include "platform/periodic_service_registration.h"
#include "app/score_hook_registration.h"
#include "platform/window_hook_registration.h"

namespace orvandel {

void RegisterEveryHookTable() {
  RegisterPeriodicService();
  RegisterEditorHooks();
  RegisterScoreHooks();
  RegisterEngineHooks();
  // This call and the next fill different slots of the same engine table, so neither can stand in
  // for the other.
  RegisterEngineWindowHooks();
  RegisterEngineWindowEditorHooks();
  RegisterFormLayerHooks();
  RegisterEditorCommonHooks();
  RegisterEditorWindowHooks();
  RegisterInterfaceHooks();
  RegisterWindowHooks();
}

}  // namespace orvandel
