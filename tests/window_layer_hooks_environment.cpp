// Linked into the test executables of the windows layer, and of what every
// editor shares, which registers nothing of its own: before their tests
// run, the hook tables the windows and the layers below them fill are
// filled with their routines (the periodic service, the engine's, the
// engine's windows', the forms' and the windows'), in the order the
// program's start-up fills them.  The tables and slots of the editors and
// the score keep their defaults, so the windows are shown to stand without
// them.  A window test's fixture starts from the same tables and the
// windows' document types and program hook slots.
#include <gtest/gtest.h>

#include "engine/engine_hook_registration.h"
#include "engine/windows/engine_window_hook_registration.h"
#include "forms/interface_hook_registration.h"
#include "platform/periodic_service_registration.h"
#include "platform/window_hook_registration.h"
#include "platform/window_system_start.h"
#include "tests/platform/program_start_for_tests.h"

namespace orvandel::testing {
namespace {

void RegisterWindowLayerHookTables() {
  RegisterPeriodicService();
  RegisterEngineHooks();
  RegisterEngineWindowHooks();
  RegisterInterfaceHooks();
  RegisterWindowHooks();
}

class WindowLayerHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterWindowLayerHookTables(); }
};

[[maybe_unused]] ::testing::Environment* const kWindowLayerHooks =
    ::testing::AddGlobalTestEnvironment(new WindowLayerHooksEnvironment);

}  // namespace

void ResetProgramStartForTest() { ResetWindowSystemStartForTesting(); }

void FillProgramStartForTest() {
  RegisterWindowLayerHookTables();
  FillDocumentTypesAndProgramHooks();
}

}  // namespace orvandel::testing
