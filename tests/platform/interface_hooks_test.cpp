// The services, the song model and the engine reach the form engine's
// loops, the alert dialog and the editor windows only through the interface
// hooks: registered, a call reaches the window layer's own state; reset,
// each slot answers as the program does with no window layer.
#include "platform/interface_hooks.h"

#include <gtest/gtest.h>

#include "app/interface_hook_registration.h"
#include "platform/alerts.h"
#include "platform/screensets.h"

namespace orvandel {
namespace {

class InterfaceHooksTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScreensetsForTesting(); }
  void TearDown() override {
    // Back to what the program registers.
    ResetInterfaceHooksForTesting();
    RegisterInterfaceHooks();
    ResetScreensetsForTesting();
  }
};

TEST_F(InterfaceHooksTest, TheScreensetNumberIsTheWindowLayersOnlyWhileRegistered) {
  InterfaceHooks& hooks = InterfaceHooksTable();
  hooks.setCurrentScreenset(5);
  EXPECT_EQ(CurrentScreensetNumber(), 5);
  EXPECT_EQ(hooks.currentScreenset(), 5);

  ResetInterfaceHooksForTesting();
  hooks.setCurrentScreenset(7);
  EXPECT_EQ(CurrentScreensetNumber(), 5) << "a reset slot reaches nothing";
  EXPECT_EQ(hooks.currentScreenset(), 1) << "the first screenset while there are none";

  RegisterInterfaceHooks();
  EXPECT_EQ(hooks.currentScreenset(), 5);
}

TEST_F(InterfaceHooksTest, UnregisteredTheAlertTakesItsDefaultButtonAndObjectsShowTheirOwnNames) {
  InterfaceHooks& hooks = InterfaceHooksTable();
  EXPECT_NE(hooks.objectDisplayName, nullptr);
  ResetInterfaceHooksForTesting();
  EXPECT_EQ(hooks.objectDisplayName, nullptr);
  AlertShown shown;
  EXPECT_EQ(hooks.runAlertDialog(2, shown), 2);
  EXPECT_EQ(hooks.showAlertNotice(1, shown), host::HWND{0});
  EXPECT_EQ(hooks.mouseButtons(), 0);
}

}  // namespace
}  // namespace orvandel
