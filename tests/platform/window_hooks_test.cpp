// The layers below the windows reach them only through the hooks the window
// layer registers: with them a window's record, state and close are found
// as the window layer finds them; with nothing registered the lower layers
// answer as the program does while no window is open.
#include "platform/window_hooks.h"

#include <gtest/gtest.h>

#include "app/window_hook_registration.h"
#include "platform/deferred_calls.h"
#include "platform/window_manager.h"
#include "platform/window_native_state.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

class WindowHooksTest : public testing::WindowFixture {
 protected:
  void TearDown() override {
    // Back to what the program registers.
    ResetWindowHooksForTesting();
    RegisterWindowHooks();
    testing::WindowFixture::TearDown();
  }
};

TEST_F(WindowHooksTest, AWindowsStateIsFoundOnlyThroughTheRegisteredWindowLayer) {
  testing::TestEditorWindow window(1);
  const EditorWindowPtr w = window.address();
  WindowRecord* owner = OwnerOfEditorWindow(w);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(NativeStateOf(w), &owner->native);
  EditorWindowMark owned;
  owned.Set(w);
  ASSERT_EQ(owned.Get(), w);

  // Nothing registered: no record is found for any window.
  ResetWindowHooksForTesting();
  EXPECT_EQ(NativeStateOf(w), nullptr);
  EXPECT_EQ(owned.Get(), 0u) << "the mark names a record that is not found now";
  EditorWindowMark bare;
  bare.Set(w);
  EXPECT_EQ(bare.Get(), w) << "marked as a window no record owns";

  RegisterWindowHooks();
  EXPECT_EQ(NativeStateOf(w), &owner->native);
  EXPECT_EQ(owned.Get(), w);
  EXPECT_EQ(bare.Get(), 0u) << "a record owns the window after all";
}

TEST_F(WindowHooksTest, TheCloseOfTheCurrentWindowIsQueuedOnlyThroughTheRegisteredWindowLayer) {
  WindowRecord* record = Plain();
  ASSERT_NE(record, nullptr);
  SetCurrentWindowRecord(record);
  const size_t pending = PendingCallCount();

  ResetWindowHooksForTesting();
  EXPECT_FALSE(PostCloseWindow());
  EXPECT_EQ(PendingCallCount(), pending) << "nothing queued";

  RegisterWindowHooks();
  EXPECT_TRUE(PostCloseWindow());
  EXPECT_EQ(PendingCallCount(), pending + 1);
  RunDeferredCalls();
  EXPECT_FALSE(IsLiveWindowRecord(record)) << "the queued close closed the window";
}

}  // namespace
}  // namespace orvandel
