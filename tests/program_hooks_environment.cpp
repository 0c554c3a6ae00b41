// Linked into the test executables of the program: before their tests
// run, every hook table is filled (RegisterEveryHookTable), as the
// program's start-up fills them, so that the lower layers behave in the
// tests as they do in the program.  The executable of the score fills the
// same tables through the layers' registrations, without app/
// (tests/score_layer_hooks_environment.cpp), that of the editors layer only
// the tables and slots of the editors and below
// (tests/layer_hooks_environment.cpp, level 2), those of the windows layer
// only the windows' and below (tests/layer_hooks_environment.cpp, level 1);
// those of the lower layers leave every table at its defaults but their own
// layer's.
#include <gtest/gtest.h>

#include "app/app_startup.h"
#include "score/window/hook_tables.h"
#include "tests/platform/program_start_for_tests.h"

namespace orvandel::testing {

void ResetProgramStartForTest() { ResetStartupForTesting(); }
void FillProgramStartForTest() { FillDocumentTypesAndHooks(); }

}  // namespace orvandel::testing

namespace {

class ProgramHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    orvandel::RegisterEveryHookTable();
  }
};

[[maybe_unused]] ::testing::Environment* const kProgramHooks =
    ::testing::AddGlobalTestEnvironment(new ProgramHooksEnvironment);

}  // namespace
