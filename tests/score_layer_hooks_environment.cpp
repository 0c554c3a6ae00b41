// Linked into the test executable of the score: before its tests run, every
// hook table is filled with the routines of the layers that fill them (the
// windows', the editors' and the score's registrations, and those of the
// layers below), as the program's start-up fills them
// (RegisterEveryHookTable), so that the lower layers behave in the tests as
// they do in the program.  Nothing of the program's own start-up is linked:
// its quit routine, its script commands and its entry stay out, so the
// score is shown to stand without it.  A window test's fixture starts from
// the same tables and the windows' document types and program hook slots.
#include <gtest/gtest.h>

#include "platform/window_system_start.h"
#include "score/window/hook_tables.h"
#include "tests/platform/program_start_for_tests.h"

namespace orvandel::testing {
namespace {

class ScoreLayerHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterEveryHookTable(); }
};

[[maybe_unused]] ::testing::Environment* const kScoreLayerHooks =
    ::testing::AddGlobalTestEnvironment(new ScoreLayerHooksEnvironment);

}  // namespace

void ResetProgramStartForTest() { ResetWindowSystemStartForTesting(); }

void FillProgramStartForTest() {
  RegisterEveryHookTable();
  FillDocumentTypesAndProgramHooks();
}

}  // namespace orvandel::testing
