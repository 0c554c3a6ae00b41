// The message loop's hook for presenters: when it runs and how its wish to
// be called again shortens the loop's wait.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <vector>

#include "host/kernel/clock.h"
#include "host/present/message_loop_hook.h"
#include "host/user.h"

namespace host {
namespace {

std::vector<bool> calls;  // the `idle` argument of each call
int64_t firstIdleAt = 0, secondIdleAt = 0;

int64_t RecordingHook(bool idle) {
  calls.push_back(idle);
  return INT64_MAX;
}

// The first idle call asks to be called again 30 ms later; the second posts
// a message so the loop ends.
int64_t DeadlineHook(bool idle) {
  if (!idle) return INT64_MAX;
  if (firstIdleAt == 0) {
    firstIdleAt = ClockMicros();
    return firstIdleAt + 30'000;
  }
  if (secondIdleAt == 0) {
    secondIdleAt = ClockMicros();
    PostThreadMessageA(0, WM_USER, 0, 0);
  }
  return INT64_MAX;
}

class MessageLoopHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseRealClock();
    ResetMessageQueueForTesting();
    calls.clear();
    firstIdleAt = secondIdleAt = 0;
  }
  void TearDown() override {
    SetMessageLoopHook(nullptr);
    ResetMessageQueueForTesting();
  }
};

TEST_F(MessageLoopHookTest, LookingForAMessageCallsTheHookWaitingCallsItIdle) {
  SetMessageLoopHook(&RecordingHook);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(calls, std::vector<bool>{false});
  calls.clear();
  PostThreadMessageA(0, WM_USER + 1, 0, 0);
  ASSERT_TRUE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(calls, std::vector<bool>{false});  // a message was there: no wait
  SetMessageLoopHook(nullptr);
  calls.clear();
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_TRUE(calls.empty());
}

// Without the hook's wish the empty loop would sleep for a second.
TEST_F(MessageLoopHookTest, TheHooksDeadlineEndsTheWaitEarly) {
  SetMessageLoopHook(&DeadlineHook);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_NE(secondIdleAt, 0);
  EXPECT_GE(secondIdleAt - firstIdleAt, 25'000);
  EXPECT_LT(secondIdleAt - firstIdleAt, 900'000);
}

}  // namespace
}  // namespace host
