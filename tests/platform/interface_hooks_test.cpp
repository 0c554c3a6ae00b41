// The services, the song model and the engine reach the form engine's
// loops and walk state only through the interface hooks: registered, a call
// reaches the forms' own state; reset, each slot answers as the program
// does with no forms.
#include "platform/interface_hooks.h"

#include <gtest/gtest.h>

#include "app/interface_hook_registration.h"
#include "forms/walk_context.h"

namespace orvandel {
namespace {

class InterfaceHooksTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWalkContextForTesting(); }
  void TearDown() override {
    // Back to what the program registers.
    ResetInterfaceHooksForTesting();
    RegisterInterfaceHooks();
    ResetWalkContextForTesting();
  }
};

TEST_F(InterfaceHooksTest, TheWalkStateIsKeptAroundAnAlertOnlyWhileRegistered) {
  InterfaceHooks& hooks = InterfaceHooksTable();
  Walk().tag = 11;
  hooks.saveWalkState();
  Walk().tag = 22;
  hooks.restoreWalkState();
  EXPECT_EQ(Walk().tag, 11) << "the kept state is put back";

  ResetInterfaceHooksForTesting();
  hooks.saveWalkState();
  Walk().tag = 33;
  hooks.restoreWalkState();
  EXPECT_EQ(Walk().tag, 33) << "a reset slot keeps nothing";
}

TEST_F(InterfaceHooksTest, UnregisteredNoButtonIsDown) {
  ResetInterfaceHooksForTesting();
  EXPECT_EQ(InterfaceHooksTable().mouseButtons(), 0);
}

}  // namespace
}  // namespace orvandel
