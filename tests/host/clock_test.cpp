/*
 * The clock is switched to a virtual one that moves when a test advances it, and its readers,
 * event sources and sleepers are checked against exact times. Advancing stops at each due source,
 * runs it at its own time and then goes on to the target. TearDown restores the real clock,
 * because the choice is global to the process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/kernel/clock.h"

namespace host {
namespace {

class VirtualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { UseVirtualClock(5'000'000); }
  void TearDown() override { UseRealClock(); }
};

TEST_F(VirtualClockTest, EveryReaderSeesTheVirtualTime) {
  EXPECT_EQ(ClockMicros(), 5'000'000);
  EXPECT_EQ(timeGetTime(), 5000u);
  EXPECT_EQ(GetTickCount(), 5000u);
  LONGLONG count = 0, freq = 0;
  ASSERT_TRUE(QueryPerformanceFrequency(&freq));
  ASSERT_TRUE(QueryPerformanceCounter(&count));
  EXPECT_EQ(count * 1'000'000 / freq, 5'000'000);
  AdvanceVirtualClock(2500);
  EXPECT_EQ(ClockMicros(), 5'002'500);
  // 5,002,500 microseconds are 5002.5 ms; the fraction is cut off, not rounded.
  EXPECT_EQ(timeGetTime(), 5002u);
}

TEST_F(VirtualClockTest, MillisecondsWrapAtThirtyTwoBits) {
  // This is 4,294,967,295 ms, the largest 32-bit value. Two milliseconds later the count is 2^32 +
  // 1, which wraps to 1.
  SetVirtualClock((int64_t{1} << 32) * 1000 - 1000);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFFFu);
  AdvanceVirtualClock(2000);
  EXPECT_EQ(timeGetTime(), 1u);
}

TEST_F(VirtualClockTest, DueEventsRunInTimeOrderAtTheirOwnTime) {
  // Two periodic sources: every 3 ms and every 5 ms.
  std::vector<std::pair<char, int64_t>> log;
  int64_t nextA = ClockMicros() + 3000, nextB = ClockMicros() + 5000;
  int a = AddClockSource({[&] { return nextA; }, [&](int64_t now) {
                            log.emplace_back('a', ClockMicros() - 5'000'000);
                            EXPECT_EQ(now, nextA);
                            // The source must move its due time on, or it would stay due at the
                            // same moment.
                            nextA += 3000;
                          }});
  int b = AddClockSource({[&] { return nextB; }, [&](int64_t) {
                            log.emplace_back('b', ClockMicros() - 5'000'000);
                            nextB += 5000;
                          }});
  AdvanceVirtualClock(10'000);
  RemoveClockSource(a);
  RemoveClockSource(b);
  // The event at 10,000 is included: a source due exactly at the target time still runs.
  std::vector<std::pair<char, int64_t>> want = {{'a', 3000}, {'b', 5000}, {'a', 6000}, {'a', 9000}, {'b', 10000}};
  EXPECT_EQ(log, want);
  EXPECT_EQ(ClockMicros(), 5'010'000);
}

TEST_F(VirtualClockTest, SleepOnTheDrivingThreadAdvancesTime) {
  int fired = 0;
  int64_t due = ClockMicros() + 4000;
  // INT64_MAX means not due again, which makes this a one-shot source.
  int id = AddClockSource({[&] { return fired ? INT64_MAX : due; }, [&](int64_t) { ++fired; }});
  Sleep(10);
  RemoveClockSource(id);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(ClockMicros(), 5'010'000);
}

TEST_F(VirtualClockTest, OtherThreadsWaitForVirtualTime) {
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    Sleep(20);
    woke = true;
  });
  // However long we wait in real time, the sleeper stays asleep until the
  // virtual clock passes its time.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(woke.load());
  // 19 of the 20 ms have passed, so the sleeper must still wait.
  AdvanceVirtualClock(19'000);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(woke.load());
  AdvanceVirtualClock(1'000);
  waiter.join();
  EXPECT_TRUE(woke.load());
}

TEST(RealClock, MovesForward) {
  int64_t a = ClockMicros();
  Sleep(2);
  EXPECT_GE(ClockMicros() - a, 2000);
  EXPECT_FALSE(IsVirtualClock());
}

}  // namespace
}  // namespace host
