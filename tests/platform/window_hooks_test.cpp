// The layers below the windows reach them only through the hooks the window
// layer registers: with them a window's close is queued, a routine runs in
// its window, a file error is reported, the screenset number is kept and an
// alert is shown as the window layer does it; with
// nothing registered the lower layers answer as the program does while no
// window is open.
#include "platform/window_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/alerts.h"
#include "platform/deferred_calls.h"
#include "platform/screensets.h"
#include "platform/window_hook_registration.h"
#include "platform/window_manager.h"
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

// What the routine run in a window saw as the current window record.
WindowRecord* g_currentInRoutine = nullptr;
int g_routineRuns = 0;

void NoteCurrentRecord() {
  g_currentInRoutine = CurrentWindowRecord();
  ++g_routineRuns;
}

TEST_F(WindowHooksTest, ARoutineRunsInsideItsWindowThroughTheRegisteredWindowLayerAndAloneWithout) {
  WindowRecord* target = Plain();
  WindowRecord* other = Plain();
  ASSERT_NE(target, nullptr);
  ASSERT_NE(other, nullptr);
  SetCurrentWindowRecord(other);
  g_currentInRoutine = nullptr;
  g_routineRuns = 0;

  WindowHooksTable().callInWindow(target, &NoteCurrentRecord);
  EXPECT_EQ(g_routineRuns, 1);
  EXPECT_EQ(g_currentInRoutine, target) << "the routine runs with its window current";
  EXPECT_EQ(CurrentWindowRecord(), other) << "and the current window is put back";

  // Nothing registered: the routine still runs, in the context it was
  // called from.
  ResetWindowHooksForTesting();
  WindowHooksTable().callInWindow(target, &NoteCurrentRecord);
  EXPECT_EQ(g_routineRuns, 2);
  EXPECT_EQ(g_currentInRoutine, other);
  WindowHooksTable().callInWindow(target, nullptr);
  EXPECT_EQ(g_routineRuns, 2);
}

TEST_F(WindowHooksTest, AFileErrorIsReportedOnlyThroughTheRegisteredWindowLayer) {
  alerts().clear();
  WindowHooks& hooks = WindowHooksTable();
  hooks.reportFileError(0);
  hooks.reportFileError(-128);
  EXPECT_TRUE(alerts().empty()) << "no error and a cancel are not reported";
  hooks.reportFileError(-43);
  EXPECT_EQ(alerts().size(), 1u) << "the file error alert";

  ResetWindowHooksForTesting();
  hooks.reportFileError(-43);
  EXPECT_EQ(alerts().size(), 1u) << "a reset slot shows nothing";
}

TEST_F(WindowHooksTest, UnregisteredTheFormsFindNoDialogPanelOrKeyCommandAndNoWindowTakesAKey) {
  WindowRecord* record = Plain();
  ASSERT_NE(record, nullptr);
  ResetWindowHooksForTesting();
  WindowHooks& hooks = WindowHooksTable();
  EXPECT_EQ(hooks.keyCommandOfMenuItem([](int value) { return value; }, 3), 0);
  EXPECT_FALSE(hooks.isDialogPort());
  EXPECT_FALSE(hooks.cancelFloatingPanelClose());
  EXPECT_EQ(hooks.windowKeyStep(record, false), 1) << "the key is left unused";
  EXPECT_EQ(hooks.windowKeyStep(record, true), 1);
}

// The screensets and the alert dialog, which need no window open.
class WindowHooksStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetScreensetsForTesting(); }
  void TearDown() override {
    // Back to what the program registers.
    ResetWindowHooksForTesting();
    RegisterWindowHooks();
    ResetScreensetsForTesting();
  }
};

TEST_F(WindowHooksStateTest, TheScreensetNumberIsTheWindowLayersOnlyWhileRegistered) {
  WindowHooks& hooks = WindowHooksTable();
  hooks.setCurrentScreenset(5);
  EXPECT_EQ(CurrentScreensetNumber(), 5);
  EXPECT_EQ(hooks.currentScreenset(), 5);

  ResetWindowHooksForTesting();
  hooks.setCurrentScreenset(7);
  EXPECT_EQ(CurrentScreensetNumber(), 5) << "a reset slot reaches nothing";
  EXPECT_EQ(hooks.currentScreenset(), 1) << "the first screenset while there are none";

  RegisterWindowHooks();
  EXPECT_EQ(hooks.currentScreenset(), 5);
}

TEST_F(WindowHooksStateTest, UnregisteredTheAlertTakesItsDefaultButtonAndObjectsShowTheirOwnNames) {
  WindowHooks& hooks = WindowHooksTable();
  EXPECT_NE(hooks.objectDisplayName, nullptr);
  ResetWindowHooksForTesting();
  EXPECT_EQ(hooks.objectDisplayName, nullptr);
  AlertShown shown;
  EXPECT_EQ(hooks.runAlertDialog(2, shown), 2);
  EXPECT_EQ(hooks.showAlertNotice(1, shown), host::HWND{0});
}

}  // namespace
}  // namespace orvandel
