// The song model reaches the engine through its table of engine routines;
// this executable holds the engine, so before its tests run the table gets
// the engine's routines, as the program's start-up gives them.  The tables
// through which the lower layers reach the windows, the editors and the
// score keep their defaults.
#include <gtest/gtest.h>

#include "tests/engine/engine_hooks_fill.h"

namespace orvandel {
namespace {

class EngineHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { testing::FillEngineHooksWithTheEngine(); }
};

[[maybe_unused]] ::testing::Environment* const kEngineHooksEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineHooksEnvironment);

}  // namespace
}  // namespace orvandel
