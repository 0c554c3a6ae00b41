// The services, the song model and the engine reach the window records,
// the form engine's loops and its walk state only through the interface
// hooks: registered, a call reaches the forms' own state; reset, each slot
// answers as the program does with no forms.
#include "platform/interface_hooks.h"

#include <gtest/gtest.h>

#include "forms/interface_hook_registration.h"
#include "forms/walk_context.h"
#include "platform/window_native_state.h"
#include "platform/window_records.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/window_test_support.h"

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

class InterfaceHooksWindowTest : public testing::WindowFixture {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetInterfaceHooksForTesting();
    RegisterInterfaceHooks();
    testing::WindowFixture::TearDown();
  }
};

TEST_F(InterfaceHooksWindowTest, AWindowsStateIsFoundOnlyThroughTheRegisteredWindowRecords) {
  testing::TestEditorWindow window(1);
  const EditorWindowPtr w = window.address();
  WindowRecord* owner = OwnerOfEditorWindow(w);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(NativeStateOf(w), &owner->native);
  EditorWindowMark owned;
  owned.Set(w);
  ASSERT_EQ(owned.Get(), w);

  // Nothing registered: no record is found for any window.
  ResetInterfaceHooksForTesting();
  EXPECT_EQ(NativeStateOf(w), nullptr);
  EXPECT_EQ(owned.Get(), 0u) << "the mark names a record that is not found now";
  EditorWindowMark bare;
  bare.Set(w);
  EXPECT_EQ(bare.Get(), w) << "marked as a window no record owns";

  RegisterInterfaceHooks();
  EXPECT_EQ(NativeStateOf(w), &owner->native);
  EXPECT_EQ(owned.Get(), w);
  EXPECT_EQ(bare.Get(), 0u) << "a record owns the window after all";
}

TEST_F(InterfaceHooksWindowTest, TheCurrentWindowAndTheRecordsAreSeenOnlyThroughTheRegisteredWindowRecords) {
  WindowRecord* record = Plain();
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->window, host::HWND{0});
  SetCurrentWindowRecord(record);
  InterfaceHooks& hooks = InterfaceHooksTable();
  EXPECT_EQ(hooks.currentWindowHandle(), record->window);
  EXPECT_TRUE(hooks.windowRecordExists());

  ResetInterfaceHooksForTesting();
  EXPECT_EQ(hooks.currentWindowHandle(), host::HWND{0});
  EXPECT_FALSE(hooks.windowRecordExists());
  EXPECT_EQ(hooks.topEditorWindow(), EditorWindowPtr{0});
}

}  // namespace
}  // namespace orvandel
