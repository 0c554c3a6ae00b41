/*
 * Tests window timers and timer callbacks against the virtual clock. Timers are set in
 * milliseconds, while the clock and RunFor count microseconds. RunFor passes time with the message
 * loop running, whereas AdvanceVirtualClock moves time alone and leaves due timers to be found
 * later.
 */
#include <gtest/gtest.h>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class TimerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("TWin");
    w = CreateWindowExA(0, "TWin", "T", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, 0);
    // Drops the messages of the window's creation, so each test counts only its own.
    Log().clear();
  }
  HWND w = 0;
};

TEST_F(TimerTest, WindowTimerFiresEveryPeriodInVirtualTime) {
  // Static because the hook is a lambda without captures; cleared since it outlives a single run.
  static std::vector<DWORD> times;
  times.clear();
  Hook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_TIMER) times.push_back(GetMessageTime());
    return false;
  };
  DWORD start = timeGetTime();
  EXPECT_EQ(SetTimer(w, 1234, 10, nullptr), 1234u);
  // 35 ms holds the periods ending at 10, 20 and 30; the fourth would be due at 40.
  automation::RunFor(35'000);
  EXPECT_EQ(times, (std::vector<DWORD>{start + 10, start + 20, start + 30}));
  EXPECT_TRUE(KillTimer(w, 1234));
  automation::RunFor(50'000);
  EXPECT_EQ(times.size(), 3u);
  EXPECT_FALSE(KillTimer(w, 1234));
}

TEST_F(TimerTest, MissedPeriodsCoalesceIntoOneMessage) {
  SetTimer(w, 1, 10, nullptr);
  // Time passes without the loop running: one WM_TIMER, not ten.
  AdvanceVirtualClock(100'000);
  automation::RunUntilIdle();
  EXPECT_EQ(CountOf(w, WM_TIMER), 1u);
  automation::RunFor(10'000);
  EXPECT_EQ(CountOf(w, WM_TIMER), 2u);
}

TEST_F(TimerTest, TimerMessagesComeAfterPostedMessagesAndPaint) {
  ShowWindow(w, SW_SHOWNA);
  // Clears what showing the window left to paint, so the WM_PAINT expected below comes from
  // InvalidateRect.
  ValidateRect(w, nullptr);
  SetTimer(w, 1, 10, nullptr);
  AdvanceVirtualClock(10'000);
  PostMessageA(w, WM_USER, 0, 0);
  InvalidateRect(w, nullptr, FALSE);
  MSG m;
  std::vector<UINT> order;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

void CALLBACKTimerProc(HWND hwnd, UINT msg, UINT id, DWORD time);
std::vector<std::pair<UINT, DWORD>> procCalls;
void CALLBACKTimerProc(HWND, UINT msg, UINT id, DWORD time) {
  EXPECT_EQ(msg, WM_TIMER);
  procCalls.emplace_back(id, time);
}

TEST_F(TimerTest, TimerProcIsCalledByDispatchInsteadOfTheWindowProcedure) {
  procCalls.clear();
  // With no window the caller's id of 0 is not used; the call makes up an id, which KillTimer
  // needs later.
  UINT id = SetTimer(0, 0, 20, &CALLBACKTimerProc);
  ASSERT_NE(id, 0u);
  DWORD start = timeGetTime();
  automation::RunFor(45'000);
  ASSERT_EQ(procCalls.size(), 2u);
  EXPECT_EQ(procCalls[0].first, id);
  EXPECT_EQ(procCalls[0].second, start + 20);
  EXPECT_EQ(procCalls[1].second, start + 40);
  EXPECT_EQ(CountOf(w, WM_TIMER), 0u);
  EXPECT_TRUE(KillTimer(0, id));
}

TEST_F(TimerTest, SettingAnExistingTimerRestartsIt) {
  SetTimer(w, 5, 30, nullptr);
  automation::RunFor(20'000);
  SetTimer(w, 5, 30, nullptr);  // due 30 ms from now again
  // The clock is now 40 ms past the first SetTimer. The old due time of 30 has gone by silently;
  // the new one is 20 + 30 = 50.
  automation::RunFor(20'000);
  EXPECT_EQ(CountOf(w, WM_TIMER), 0u);
  automation::RunFor(10'000);
  EXPECT_EQ(CountOf(w, WM_TIMER), 1u);
}

TEST_F(TimerTest, DestroyingTheWindowKillsItsTimers) {
  SetTimer(w, 1, 10, nullptr);
  DestroyWindow(w);
  // INT64_MAX stands for no timer being due at all.
  EXPECT_EQ(NextTimerDue(), INT64_MAX);
  EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
}

}  // namespace
}  // namespace host
