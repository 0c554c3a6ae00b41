// Linked into the test executable of the editors layer: before its tests
// run, the hook tables the editors and the layers below them fill are
// filled with their routines (the windows' tables and the editors' slots of
// the song model's, the engine's, the forms', the shared pieces' and the
// windows' tables), in the order the program's start-up fills them.  The
// score's tables and slots keep their defaults, so the editors are shown
// to stand without it.  A window test's fixture starts from the same
// tables and the windows' document types and program hook slots.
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
#include "tests/platform/program_start_for_tests.h"

namespace orvandel::testing {
namespace {

void RegisterEditorLayerHookTables() {
  RegisterPeriodicService();
  RegisterEditorHooks();
  RegisterEngineHooks();
  RegisterEngineWindowHooks();
  RegisterEngineWindowEditorHooks();
  RegisterFormLayerHooks();
  RegisterEditorCommonHooks();
  RegisterEditorWindowHooks();
  RegisterInterfaceHooks();
  RegisterWindowHooks();
}

class EditorLayerHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterEditorLayerHookTables(); }
};

[[maybe_unused]] ::testing::Environment* const kEditorLayerHooks =
    ::testing::AddGlobalTestEnvironment(new EditorLayerHooksEnvironment);

}  // namespace

void ResetProgramStartForTest() { ResetWindowSystemStartForTesting(); }

void FillProgramStartForTest() {
  RegisterEditorLayerHookTables();
  FillDocumentTypesAndProgramHooks();
}

}  // namespace orvandel::testing
