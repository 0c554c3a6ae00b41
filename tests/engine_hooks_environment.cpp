// The song model reaches the engine through its table of engine routines;
// the engine's executable holds the engine, so before its tests run the
// engine registers its routines there, as at the program's start-up.  The
// tables through which the lower layers reach the windows, the editors and
// the score keep their defaults.
#include <gtest/gtest.h>

#include "engine/engine_hook_registration.h"

namespace orvandel {
namespace {

class EngineHooksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterEngineHooks(); }
};

[[maybe_unused]] ::testing::Environment* const kEngineHooksEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineHooksEnvironment);

}  // namespace
}  // namespace orvandel
