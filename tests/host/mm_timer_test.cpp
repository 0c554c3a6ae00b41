/*
 * Checks the multimedia timer: its range, the pairing of period requests, and the order, limits
 * and killing of events. Except for one test in real time, events run only while a test advances
 * the virtual clock, so callbacks can record exact times. Delays are given in milliseconds, clock
 * values in microseconds. Callbacks reach their test's data through the user value of
 * timeSetEvent, so that data must outlive the event. The blocking tests use further threads,
 * because a kill has to wait for a callback that is still running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tests/host/mm_test_support.h"

namespace host {
namespace {

using namespace mm_testing;

using MultimediaTimerTest = MmTest;

TEST_F(MultimediaTimerTest, DevCapsGiveTheRange) {
  TIMECAPS caps;
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(caps.wPeriodMax, kTimerPeriodMax);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_STRUCT);
  // A size one byte too small is refused like a null pointer.
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps - 1), TIMERR_STRUCT);
}

// Requests are counted for each period value by itself. After beginning 1, 1 and 5 the total is 3;
// ending 1 and 5 once leaves 1, and the refused ends of 2 and of the second 5 change nothing.
TEST_F(MultimediaTimerTest, PeriodsAreCountedInPairs) {
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(kTimerPeriodMax + 1), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO) << "no begin to pair with";
  EXPECT_EQ(TimerPeriodRequests(), 0);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(5), TIMERR_NOERROR);
  EXPECT_EQ(TimerPeriodRequests(), 3);
  EXPECT_EQ(TimerPeriodRequests(1), 2);
  EXPECT_EQ(timeEndPeriod(2), TIMERR_NOCANDO) << "2 was never begun";
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(5), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(5), TIMERR_NOCANDO);
  EXPECT_EQ(TimerPeriodRequests(), 1);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(TimerPeriodRequests(), 0);
}

// The engine's timer chain: a one-shot event whose callback sets the next
// one-shot with the next delay, and which stops re-arming once stopped.
struct Chain {
  std::vector<UINT> delays;  // the delay each callback asks for next
  // Index into delays of the delay to ask for next; the chain ends by itself when it reaches the
  // end.
  size_t next = 0;
  std::atomic<bool> running{false};
  // The event now pending, or the last one that ran once the chain has ended.
  std::atomic<UINT> id{0};
  UINT resolution = 1;
  std::vector<int64_t> times;
};

void ChainCallback(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* c = reinterpret_cast<Chain*>(user);
  // The id must be stored before its event runs. It is, because in virtual time nothing fires
  // until the test advances the clock, after StartChain has returned.
  EXPECT_EQ(timerId, c->id.load());
  c->times.push_back(ClockMicros());
  if (!c->running.load() || c->next >= c->delays.size()) return;
  // The new delay counts from the time this callback was due, not from where the clock's advance
  // will end.
  UINT id = timeSetEvent(c->delays[c->next++], c->resolution, ChainCallback, user, TIME_ONESHOT);
  EXPECT_NE(id, 0u);
  c->id.store(id);
}

// Begins one period request, which StopChain must end; the timer's range decides the resolution
// asked for.
void StartChain(Chain& c, UINT firstDelay) {
  TIMECAPS caps;
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  c.resolution = std::max(caps.wPeriodMin, 1u);
  ASSERT_EQ(timeBeginPeriod(c.resolution), TIMERR_NOERROR);
  c.running = true;
  UINT id = timeSetEvent(firstDelay, c.resolution, ChainCallback, reinterpret_cast<DWORD_PTR>(&c), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  c.id = id;
}

void StopChain(Chain& c) {
  // running goes false before the kill, so a callback that starts afterwards sets no further
  // event. The kill's result is not checked, since a chain that has used up its delays has no
  // event left to kill.
  if (c.running.exchange(false)) timeKillEvent(c.id);
  EXPECT_EQ(timeEndPeriod(c.resolution), TIMERR_NOERROR);
}

TEST_F(MultimediaTimerTest, AOneShotReArmedFromItsCallbackRunsAtTheDueVirtualTimes) {
  Chain c;
  c.delays = {2, 7, 1, 1, 6, 3};
  const int64_t t0 = ClockMicros();
  StartChain(c, 1);
  // Advancing in uneven steps must not matter.
  AdvanceVirtualClock(2500);
  AdvanceVirtualClock(100);
  AdvanceVirtualClock(30'000);
  // The first delay of 1 ms and then 2, 7, 1, 1, 6 and 3 add up to 1, 3, 10, 11, 12, 18 and 21 ms.
  // The advances stop at 2.5, 2.6 and 32.6 ms, so the last one runs five links of the chain, each
  // seeing the clock at its own due time.
  EXPECT_EQ(c.times, (std::vector<int64_t>{t0 + 1000, t0 + 3000, t0 + 10'000, t0 + 11'000, t0 + 12'000, t0 + 18'000,
                                           t0 + 21'000}));
  StopChain(c);
  EXPECT_EQ(TimerPeriodRequests(), 0);
}

TEST_F(MultimediaTimerTest, StartingAndStoppingRepeatedlyLeavesThePeriodsBalanced) {
  const int64_t t0 = ClockMicros();
  for (int round = 0; round < 5; ++round) {
    Chain c;
    // A hundred delays last far longer than the 3.5 ms advance, so it is StopChain that ends the
    // chain and not a lack of delays.
    c.delays = std::vector<UINT>(100, 1);
    StartChain(c, 1);
    EXPECT_EQ(TimerPeriodRequests(), 1);
    AdvanceVirtualClock(3500);
    EXPECT_EQ(c.times.size(), 3u) << round;
    StopChain(c);
    EXPECT_EQ(TimerPeriodRequests(), 0) << round;
    AdvanceVirtualClock(5000);
    EXPECT_EQ(c.times.size(), 3u) << "a stopped chain does not run: round " << round;
  }
  // Each round advances 3500 and 5000 microseconds; running callbacks adds nothing to the clock.
  EXPECT_EQ(ClockMicros(), t0 + 5 * 8500);
}

// Several events share one log, which therefore shows their order as well as their times.
struct Tick {
  char name;
  std::vector<std::pair<char, int64_t>>* log;
};

void TickCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* t = reinterpret_cast<Tick*>(user);
  t->log->emplace_back(t->name, ClockMicros());
}

TEST_F(MultimediaTimerTest, PeriodicAndOneShotEventsRunInDueOrder) {
  std::vector<std::pair<char, int64_t>> log;
  Tick p{'p', &log}, q{'q', &log}, o{'o', &log}, s{'s', &log};
  const int64_t t0 = ClockMicros();
  UINT pid = timeSetEvent(3, 0, TickCallback, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC);
  UINT qid = timeSetEvent(5, 0, TickCallback, reinterpret_cast<DWORD_PTR>(&q), TIME_PERIODIC);
  UINT oid = timeSetEvent(6, 0, TickCallback, reinterpret_cast<DWORD_PTR>(&o), TIME_ONESHOT);
  UINT sid = timeSetEvent(6, 0, TickCallback, reinterpret_cast<DWORD_PTR>(&s), TIME_ONESHOT);
  ASSERT_NE(pid, 0u);
  ASSERT_NE(qid, 0u);
  ASSERT_NE(oid, 0u);
  ASSERT_NE(sid, 0u);
  EXPECT_EQ(timeKillEvent(sid), TIMERR_NOERROR);
  // The end of an advance is included: q's second run, due at exactly 10 ms, is in the log.
  AdvanceVirtualClock(10'000);
  using E = std::pair<char, int64_t>;
  EXPECT_EQ(log, (std::vector<E>{{'p', t0 + 3000},
                                 {'q', t0 + 5000},
                                 {'o', t0 + 6000},  // set at t0; p's run at 6 ms was set at 3 ms
                                 {'p', t0 + 6000},
                                 {'p', t0 + 9000},
                                 {'q', t0 + 10'000}}));
  EXPECT_EQ(timeKillEvent(oid), MMSYSERR_INVALPARAM) << "a one-shot ends after its callback";
  EXPECT_EQ(timeKillEvent(sid), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(pid), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(qid), TIMERR_NOERROR);
  log.clear();
  AdvanceVirtualClock(10'000);
  EXPECT_TRUE(log.empty());
}

TEST_F(MultimediaTimerTest, BadRequestsSetNoEvent) {
  // The log is null because no callback may run; TickCallback would write through it.
  Tick t{'t', nullptr};
  struct Case {
    const char* name;
    UINT delay;
    LPTIMECALLBACK callback;
    UINT flags;
  };
  const Case cases[] = {
      {"delay 0", 0, TickCallback, TIME_ONESHOT},
      {"delay above the range", kTimerPeriodMax + 1, TickCallback, TIME_ONESHOT},
      {"no callback", 5, nullptr, TIME_ONESHOT},
      {"event callback", 5, TickCallback, TIME_CALLBACK_EVENT_SET},
      {"unknown flag", 5, TickCallback, 0x8000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeSetEvent(c.delay, 1, c.callback, reinterpret_cast<DWORD_PTR>(&t), c.flags), 0u) << c.name;
  }
  // 0 is the answer of a failed timeSetEvent, so it must not name an event.
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(12345), MMSYSERR_INVALPARAM);
}

// Fills every slot with a one-shot, then frees one and takes it again. Ids must differ between
// slots and also between uses of one slot, or a late kill with an old id would end somebody else's
// event.
TEST_F(MultimediaTimerTest, EventSlotsRunOutAndComeBack) {
  std::vector<std::pair<char, int64_t>> log;
  Tick t{'t', &log};
  std::vector<UINT> ids;
  for (int i = 0; i < kMaxTimerEvents; ++i) {
    UINT id = timeSetEvent(10, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&t), TIME_ONESHOT);
    ASSERT_NE(id, 0u) << i;
    for (UINT other : ids) ASSERT_NE(other, id);
    ids.push_back(id);
  }
  EXPECT_EQ(timeSetEvent(10, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&t), TIME_ONESHOT), 0u);
  ASSERT_EQ(timeKillEvent(ids[7]), TIMERR_NOERROR);
  UINT reused = timeSetEvent(10, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&t), TIME_ONESHOT);
  EXPECT_NE(reused, 0u);
  EXPECT_NE(reused, ids[7]) << "a new id for a reused slot";
  EXPECT_EQ(timeKillEvent(ids[7]), MMSYSERR_INVALPARAM);
  AdvanceVirtualClock(10'000);
  // One event was killed and one added before the clock moved, so the count is again the full
  // number of slots.
  EXPECT_EQ(log.size(), static_cast<size_t>(kMaxTimerEvents));
}

// A periodic callback that holds its first run until released.
struct Blocking {
  std::atomic<int> runs{0};
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  // Not atomic: it is written before entered is set, and the tests read it only after entered was
  // seen and the threads were joined.
  std::thread::id thread;
};

void BlockingCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* b = reinterpret_cast<Blocking*>(user);
  b->thread = std::this_thread::get_id();
  b->entered = true;
  // fetch_add answers the old count, so only the first run waits. The wait gives up after some
  // five seconds, so a failing test cannot hang.
  if (b->runs.fetch_add(1) == 0) {
    for (int i = 0; i < 5000 && !b->release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Kills the event from another thread while its callback runs and checks
// that the kill waits for the callback.
void KillWhileRunning(Blocking& b, UINT id, const std::function<void()>& letTimeRun) {
  // In virtual time the callback runs inside AdvanceVirtualClock, which cannot return until the
  // callback does, so the advance needs a thread of its own.
  std::thread driver(letTimeRun);
  for (int i = 0; i < 5000 && !b.entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(b.entered);
  std::atomic<bool> killed{false};
  // 99 cannot be mistaken for TIMERR_NOERROR if the kill never stores its answer.
  MMRESULT result = 99;
  std::thread killer([&] {
    result = timeKillEvent(id);
    killed = true;
  });
  // Gives the killer time to get into timeKillEvent while the callback is still held.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(killed) << "timeKillEvent returned while the callback ran";
  // Must come before the joins: the killer waits for the callback, and the callback waits for this
  // flag.
  b.release = true;
  killer.join();
  driver.join();
  EXPECT_TRUE(killed);
  EXPECT_EQ(result, TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimerTest, KillFromAnotherThreadWaitsForTheRunningCallback) {
  Blocking b;
  UINT id = timeSetEvent(2, 1, BlockingCallback, reinterpret_cast<DWORD_PTR>(&b), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  std::thread::id advancing;
  KillWhileRunning(b, id, [&] {
    advancing = std::this_thread::get_id();
    // 3 ms cover the run due at 2 ms but not the next at 4 ms.
    AdvanceVirtualClock(3000);
  });
  // Virtual time has no timer thread of its own: the callback runs on whichever thread advances
  // the clock.
  EXPECT_EQ(b.thread, advancing);
  EXPECT_EQ(b.runs, 1);
  AdvanceVirtualClock(20'000);
  EXPECT_EQ(b.runs, 1) << "a killed periodic event does not run again";
}

TEST_F(MultimediaTimerTest, InRealTimeCallbacksRunOnTheTimerThreadAndKillWaits) {
  UseRealClock();
  Blocking b;
  UINT id = timeSetEvent(1, 1, BlockingCallback, reinterpret_cast<DWORD_PTR>(&b), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  // Nothing has to be advanced here, as real time passes by itself.
  KillWhileRunning(b, id, [] {});
  EXPECT_NE(b.thread, std::this_thread::get_id());
  TimerThreadInfo info = TimerThreadState();
  EXPECT_TRUE(info.started);
  EXPECT_FALSE(info.description.empty());
  int runs = b.runs;
  // Some twenty periods of the 1 ms event, in which the count must stand still.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(b.runs, runs);
}

// A kill waits for the running callback, which from inside that callback would mean waiting for
// itself for ever; this case must therefore not wait.
void SelfKillingCallback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* runs = reinterpret_cast<int*>(user);
  ++*runs;
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR) << "from its own callback: returns at once";
}

TEST_F(MultimediaTimerTest, APeriodicEventKilledFromItsCallbackStops) {
  int runs = 0;
  ASSERT_NE(timeSetEvent(4, 1, SelfKillingCallback, reinterpret_cast<DWORD_PTR>(&runs), TIME_PERIODIC), 0u);
  // Left alive, the event would run twelve times in 50 ms.
  AdvanceVirtualClock(50'000);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace host
