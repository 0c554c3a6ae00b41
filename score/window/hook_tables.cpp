/*
 * Runs the registration routines of all the hook tables one after another, on the caller's thread
 * and without any condition. Tables that take routines from several layers get several calls,
 * which stand together in the list.
 */
#include "score/window/hook_tables.h"

#include "editors/editor_common_hook_registration.h"
#include "editors/editor_hook_registration.h"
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
#include "score/window/score_hook_registration.h"

namespace orvandel {

void RegisterEveryHookTable() {
  RegisterPeriodicService();
  RegisterEditorHooks();
  RegisterScoreHooks();
  RegisterEngineHooks();
  // The engine's window table is filled in three parts, by the windows, the editors and the score.
  // Dropping one of the three calls leaves that part's slots unfilled.
  RegisterEngineWindowHooks();
  RegisterEngineWindowEditorHooks();
  RegisterEngineWindowScoreHooks();
  RegisterFormLayerHooks();
  RegisterFormLayerScoreHooks();
  RegisterEditorCommonHooks();
  RegisterEditorCommonScoreHooks();
  RegisterEditorWindowHooks();
  RegisterEditorWindowScoreHooks();
  RegisterInterfaceHooks();
  RegisterWindowHooks();
}

}  // namespace orvandel
