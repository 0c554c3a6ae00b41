// Linked into the test executables of the user interface's layers (the
// windows and above): before their tests run, every hook table is filled
// (RegisterEveryHookTable), as the program's start-up fills them, so that
// the lower layers behave in the tests as they do in the program.  The
// executables of the lower layers leave every table at its defaults.
// Before each test the form walk holds no pointer into a form an earlier
// test made (its own members or locals, gone with it), as at a program
// start: a redraw of the current form would follow it.
#include <gtest/gtest.h>

#include "app/hook_tables.h"
#include "forms/walk_context.h"

namespace {

class ProgramHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    orvandel::RegisterEveryHookTable();
  }
};

[[maybe_unused]] ::testing::Environment* const kProgramHooks =
    ::testing::AddGlobalTestEnvironment(new ProgramHooksEnvironment);

class WalkStartListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    orvandel::WalkContext& w = orvandel::Walk();
    w.formRoot = nullptr;
    w.currentContainer = nullptr;
    w.currentItem = nullptr;
    w.parentItem = nullptr;
    w.contextObject = nullptr;
    w.fieldData = nullptr;
    w.containerData = nullptr;
    orvandel::FormData() = nullptr;
  }
};

[[maybe_unused]] const bool kWalkStart = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WalkStartListener);
  return true;
}();

}  // namespace
