// Linked into the test executable of the score: before its tests run, every
// hook table is filled with the routines of the layers that fill them (the
// windows', the editors' and the score's registrations, and those of the
// layers below), in the order the program's start-up fills them
// (app/hook_tables.cpp), so that the lower layers behave in the tests as
// they do in the program.  Nothing of the program's own start-up is linked:
// its quit routine, its script commands and its entry stay out, so the
// score is shown to stand without it.  A window test's fixture starts from
// the same tables and the windows' document types and program hook slots.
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
#include "score/window/editor_common_score_hook_registration.h"
#include "score/window/editor_window_score_hook_registration.h"
#include "score/window/engine_window_score_hook_registration.h"
#include "score/window/form_layer_score_hook_registration.h"
#include "score/window/score_hook_registration.h"
#include "tests/platform/program_start_for_tests.h"

namespace orvandel::testing {
namespace {

void RegisterScoreLayerHookTables() {
  RegisterPeriodicService();
  RegisterEditorHooks();
  RegisterScoreHooks();
  RegisterEngineHooks();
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

class ScoreLayerHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterScoreLayerHookTables(); }
};

[[maybe_unused]] ::testing::Environment* const kScoreLayerHooks =
    ::testing::AddGlobalTestEnvironment(new ScoreLayerHooksEnvironment);

}  // namespace

void ResetProgramStartForTest() { ResetWindowSystemStartForTesting(); }

void FillProgramStartForTest() {
  RegisterScoreLayerHookTables();
  FillDocumentTypesAndProgramHooks();
}

}  // namespace orvandel::testing
