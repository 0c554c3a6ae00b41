// Linked into the test executables of the windows and the layers above:
// before each test the form walk holds no pointer into a form an earlier
// test made (its own members or locals, gone with it), as at a program
// start: a redraw of the current form would follow it.
#include <gtest/gtest.h>

#include "tests/forms/walk_pointers.h"

namespace {

class WalkStartListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    orvandel::testing::ForgetWalkPointers();
  }
};

[[maybe_unused]] const bool kWalkStart = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new WalkStartListener);
  return true;
}();

}  // namespace
