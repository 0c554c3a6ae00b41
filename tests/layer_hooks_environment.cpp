// Linked into the test executables of the user interface's layers below the
// score's window (built once per layer, ORVANDEL_TEST_HOOK_LAYER naming it):
// before their tests run, the hook tables that layer and the layers below it
// fill are filled with their routines, in the order the program's start-up
// fills them (RegisterEveryHookTable).  The slots of the layers above keep
// their defaults, so the layer is shown to stand without them.  A window
// test's fixture starts from the same tables and the windows' document types
// and program hook slots.
//   1: the windows (the periodic service, the engine's, the engine's
//      windows', the forms' and the windows' registrations); what every
//      editor shares fills no table and takes these;
//   2: the editors' registrations too;
//   3: the score model's own slots of the song model's table too;
//   4: the score layout's slot of the score's table too (the score's
//      drawing fills none and takes these).
#include <gtest/gtest.h>

#include "engine/engine_hook_registration.h"
#include "engine/windows/engine_window_hook_registration.h"
#include "forms/interface_hook_registration.h"
#include "platform/periodic_service_registration.h"
#include "platform/window_hook_registration.h"
#include "platform/window_system_start.h"
#include "tests/platform/program_start_for_tests.h"
#if ORVANDEL_TEST_HOOK_LAYER >= 2
#include "editors/editor_common_hook_registration.h"
#include "editors/editor_hook_registration.h"
#include "editors/editor_window_hook_registration.h"
#include "editors/engine_window_editor_hook_registration.h"
#include "editors/form_layer_hook_registration.h"
#endif
#if ORVANDEL_TEST_HOOK_LAYER >= 3
#include "score/model/score_model_hook_registration.h"
#endif
#if ORVANDEL_TEST_HOOK_LAYER >= 4
#include "score/layout/score_layout_hook_registration.h"
#endif

namespace orvandel::testing {
namespace {

void RegisterLayerHookTables() {
  RegisterPeriodicService();
#if ORVANDEL_TEST_HOOK_LAYER >= 2
  RegisterEditorHooks();
#endif
#if ORVANDEL_TEST_HOOK_LAYER >= 3
  RegisterScoreModelHooks();
#endif
#if ORVANDEL_TEST_HOOK_LAYER >= 4
  RegisterScoreLayoutHooks();
#endif
  RegisterEngineHooks();
  RegisterEngineWindowHooks();
#if ORVANDEL_TEST_HOOK_LAYER >= 2
  RegisterEngineWindowEditorHooks();
  RegisterFormLayerHooks();
  RegisterEditorCommonHooks();
  RegisterEditorWindowHooks();
#endif
  RegisterInterfaceHooks();
  RegisterWindowHooks();
}

class LayerHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterLayerHookTables(); }
};

[[maybe_unused]] ::testing::Environment* const kLayerHooks =
    ::testing::AddGlobalTestEnvironment(new LayerHooksEnvironment);

}  // namespace

void ResetProgramStartForTest() { ResetWindowSystemStartForTesting(); }

void FillProgramStartForTest() {
  RegisterLayerHookTables();
  FillDocumentTypesAndProgramHooks();
}

}  // namespace orvandel::testing
