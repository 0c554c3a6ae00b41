// Linked into the test executables of the user interface's layers (the
// windows and above): before their tests run, every hook table is filled
// (RegisterEveryHookTable), as the program's start-up fills them, so that
// the lower layers behave in the tests as they do in the program.  The
// executables of the lower layers leave every table at its defaults.
#include <gtest/gtest.h>

#include "app/hook_tables.h"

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
