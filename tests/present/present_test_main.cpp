// The presenter tests' entry point: the tests, or (with --presenter-child
// DIR) the small program they show on a desktop.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/present/presenter_child.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--presenter-child") == 0) {
    return host::present::testing_support::RunPresenterChild(argv[2]);
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
