// Linked into the test executable of the score's layout: before its tests
// run, the hook tables the score's layout and model, the editors and the
// layers below them fill are filled with their routines (the windows'
// tables, the editors' slots of the song model's, the engine's, the forms',
// the shared pieces' and the windows' tables, the model's own slots of the
// song model's table and the layout's of the score's table), in the order
// the program's start-up fills them.  The slots of the score's drawing,
// editing and windows keep their defaults, so the layout is shown to stand
// without them.  A window test's fixture starts from the same tables and the
// windows' document types and program hook slots.
#include <gtest/gtest.h>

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
#include "platform/window_system_start.h"
#include "score/layout/score_layout_hook_registration.h"
#include "score/model/score_model_hook_registration.h"
#include "tests/platform/program_start_for_tests.h"

namespace orvandel::testing {
namespace {

void RegisterScoreLayoutLayerHookTables() {
  RegisterPeriodicService();
  RegisterEditorHooks();
  RegisterScoreModelHooks();
  RegisterScoreLayoutHooks();
  RegisterEngineHooks();
  RegisterEngineWindowHooks();
  RegisterEngineWindowEditorHooks();
  RegisterFormLayerHooks();
  RegisterEditorCommonHooks();
  RegisterEditorWindowHooks();
  RegisterInterfaceHooks();
  RegisterWindowHooks();
}

class ScoreLayoutLayerHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterScoreLayoutLayerHookTables(); }
};

[[maybe_unused]] ::testing::Environment* const kScoreLayoutLayerHooks =
    ::testing::AddGlobalTestEnvironment(new ScoreLayoutLayerHooksEnvironment);

}  // namespace

void ResetProgramStartForTest() { ResetWindowSystemStartForTesting(); }

void FillProgramStartForTest() {
  RegisterScoreLayoutLayerHookTables();
  FillDocumentTypesAndProgramHooks();
}

}  // namespace orvandel::testing
