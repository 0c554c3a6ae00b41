// Linked into every test executable: before its tests run, the editors and
// the score put their routines into the song model's hook table, as the
// program's start-up does, so that the song model behaves in the tests as
// it does in the program.
#include <gtest/gtest.h>

#include "editors/common/editor_hook_registration.h"
#include "score/model/score_hook_registration.h"

namespace {

class ProgramHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    orvandel::RegisterEditorHooks();
    orvandel::RegisterScoreHooks();
  }
};

[[maybe_unused]] ::testing::Environment* const kProgramHooks =
    ::testing::AddGlobalTestEnvironment(new ProgramHooksEnvironment);

}  // namespace
