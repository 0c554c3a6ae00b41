/*
 * Exercises the host's events, mutexes, critical sections, threads and waits through their
 * Win32-style calls, with time taken from a virtual clock. The fixture starts that clock at the
 * same reading for each test, and in teardown closes the handles it was given before it returns to
 * the real clock. Where a second thread takes part, the test holds it at a known point with an
 * event or an atomic flag, and joins it or waits for its end before relying on its final results.
 * Outcomes are read from wait codes, last-error values and the clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "host/kernel.h"

namespace host {
namespace {

class SyncTest : public ::testing::Test {
 protected:
  // In microseconds: a 50 ms wait that begins at this reading is due at 1,050,000.
  void SetUp() override { UseVirtualClock(1'000'000); }
  void TearDown() override {
    for (HANDLE h : handles_) CloseHandle(h);
    UseRealClock();
  }
  // ASSERT_NE needs a function returning void, so a null handle is recorded as a failure here and
  // the test runs on with it.
  HANDLE Keep(HANDLE h) {
    EXPECT_NE(h, 0u);
    handles_.push_back(h);
    return h;
  }
  HANDLE Event(bool manual, bool initial) { return Keep(CreateEvent(nullptr, manual, initial, nullptr)); }

  std::vector<HANDLE> handles_;
};

// A short pause in real time, to let another thread run far enough that a
// fault would show; never a condition for passing.
void LetOthersRun() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// Whether an event's taker has settled: a thread that took it and runs on
// has not, until it blocks again or ends; the asking thread itself, which
// took it last, has (it cannot wait for itself), also once it is known as
// a thread that blocks.
TEST_F(SyncTest, AnEventIsSettledOnceItsTakerBlocksOrEndsOrIsTheAskingThread) {
  HANDLE e = Event(false, false);
  // This thread becomes one that blocks: an INFINITE wait another ends.
  std::thread waker([&] {
    // Gives the main thread time to reach its wait, so that it really blocks; an event set earlier
    // would let the wait succeed at once.
    LetOthersRun();
    SetEvent(e);
  });
  ASSERT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
  waker.join();
  // Set and taken once more without blocking, so this thread is the last taker when the question
  // is asked.
  SetEvent(e);
  ASSERT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(IsEventSettled(e)) << "taken last by the asking thread";

  std::atomic<bool> took{false}, release{false};
  HANDLE gate = Event(false, false);
  // The taker blocks once on the gate, takes e with a zero timeout and then spins on release. The
  // spin uses no host wait, so after the take it neither blocks nor ends, which is the state the
  // test asks about.
  std::thread taker([&] {
    std::thread opener([&] {
      LetOthersRun();
      SetEvent(gate);
    });
    WaitForSingleObject(gate, INFINITE);  // known as a thread that blocks
    opener.join();
    WaitForSingleObject(e, 0);
    took.store(true);
    while (!release.load()) std::this_thread::yield();
  });
  // The taker's wait on e has a zero timeout, so e has to be set before the gate opens.
  SetEvent(e);
  while (!took.load()) std::this_thread::yield();
  EXPECT_FALSE(IsEventSettled(e)) << "its taker runs on";
  release.store(true);
  // The join comes before the last question because it is the end of the thread that settles the
  // event.
  taker.join();
  EXPECT_TRUE(IsEventSettled(e)) << "its taker ended";
}

// The wait that succeeds also clears the event, which is why an immediate second wait times out.
// The event holds a state and not a count of sets.
TEST_F(SyncTest, AutoResetEventReleasesOneWaitAndResets) {
  HANDLE e = Event(false, true);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(e));
  EXPECT_TRUE(SetEvent(e));  // setting twice still releases once
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  HANDLE off = Event(false, false);
  EXPECT_EQ(WaitForSingleObject(off, 0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, ManualResetEventStaysSignalledUntilReset) {
  HANDLE e = Event(true, false);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(SetEvent(e));
  // A wait leaves a manual-reset event as it was, so three in a row succeed; only ResetEvent turns
  // the answer back to WAIT_TIMEOUT.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, ManualEventReleasesEveryWaitingThread) {
  HANDLE e = Event(true, false);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      // Counts only waits that ended by the signal, so a failed wait would leave the total below 3
      // even though its thread can still be joined.
      if (WaitForSingleObject(e, INFINITE) == WAIT_OBJECT_0) ++released;
    });
  }
  LetOthersRun();
  EXPECT_EQ(released.load(), 0);
  SetEvent(e);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 3);
}

TEST_F(SyncTest, WaitForAnyAnswersTheLowestSignalledIndex) {
  HANDLE e[3] = {Event(false, false), Event(false, false), Event(false, false)};
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_TIMEOUT);
  // Index 2 is set before index 1 on purpose: an answer by order of signalling would be 2, while
  // the expected one is 1.
  SetEvent(e[2]);
  SetEvent(e[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 1);
  // Only the object that satisfied the wait was taken.
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 2);
  // The two waits before took index 1 and then index 2, and index 0 was never set, so nothing is
  // left.
  EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, WaitForAllTakesAllAtOnceOrNothing) {
  // The middle event is manual-reset and the outer two auto-reset, so one successful wait for all
  // shows both effects: 0 and 2 are cleared, 1 stays set.
  HANDLE e[3] = {Event(false, false), Event(true, false), Event(false, false)};
  SetEvent(e[0]);
  SetEvent(e[2]);
  EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 0), WAIT_TIMEOUT);
  // Nothing was consumed by the failed wait.
  EXPECT_EQ(WaitForSingleObject(e[0], 0), WAIT_OBJECT_0);
  // The single wait above took e[0], so it is set again. e[2] is still set from the start, and
  // e[1] is the one that was lacking.
  SetEvent(e[0]);
  SetEvent(e[1]);
  EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e[0], 0), WAIT_TIMEOUT);  // auto-reset: taken
  EXPECT_EQ(WaitForSingleObject(e[1], 0), WAIT_OBJECT_0);  // manual: still set
  EXPECT_EQ(WaitForSingleObject(e[2], 0), WAIT_TIMEOUT);
}

TEST_F(SyncTest, BadWaitsFail) {
  HANDLE e = Event(false, false);
  HANDLE twice[2] = {e, e};
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // One handle over the limit. Only the failure is checked here, not the error code.
  std::vector<HANDLE> many(MAXIMUM_WAIT_OBJECTS + 1, e);
  EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(many.size()), many.data(), FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(0x82FFFFFFu, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Not passed to Keep, because the test closes this handle itself and TearDown would close it
  // again.
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_TRUE(CloseHandle(closed));
  EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(closed));
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SyncTest, TimeOutOnAnotherThreadFollowsVirtualTime) {
  HANDLE e = Event(false, false);
  std::atomic<bool> started{false}, done{false};
  std::atomic<DWORD> result{0};
  std::atomic<int64_t> wokeAt{0};
  std::thread waiter([&] {
    started = true;
    // The wait begins at 1,000,000 and is due at 1,050,000. After an advance of 49,000 it is still
    // 1 ms short; the next 1,000 completes it, and the waiter then reads exactly the due time.
    result = WaitForSingleObject(e, 50);
    wokeAt = ClockMicros();
    done = true;
  });
  while (!started.load()) std::this_thread::yield();
  // However long the wait lasts in real time, it lasts 50 ms of virtual time.
  LetOthersRun();
  EXPECT_FALSE(done.load());
  AdvanceVirtualClock(49'000);
  LetOthersRun();
  EXPECT_FALSE(done.load());
  AdvanceVirtualClock(1'000);
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_TIMEOUT);
  EXPECT_EQ(wokeAt.load(), 1'050'000);
}

TEST_F(SyncTest, SignalEndsATimedWaitBeforeItsTime) {
  HANDLE e = Event(false, false);
  std::atomic<DWORD> result{0};
  std::thread waiter([&] { result = WaitForSingleObject(e, 50); });
  // Gives the waiter time to start waiting. If it came late the result would be the same, since an
  // auto-reset event stays set until a wait takes it.
  LetOthersRun();
  SetEvent(e);
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  EXPECT_EQ(ClockMicros(), 1'000'000);  // no time had to pass
}

TEST_F(SyncTest, WaitOnTheDrivingThreadAdvancesVirtualTime) {
  HANDLE e = Event(false, false);
  // No other thread moves the clock here, so the wait itself carries it forward by the full 50 ms.
  EXPECT_EQ(WaitForSingleObject(e, 50), WAIT_TIMEOUT);
  EXPECT_EQ(ClockMicros(), 1'050'000);

  // A timed event due in 20 ms sets the event: the wait ends there.
  bool fired = false;
  int64_t due = ClockMicros() + 20'000;
  // The first function tells when the source is next due, the second runs at that time. Answering
  // INT64_MAX once it has fired means nothing more is due, so it fires a single time.
  int source = AddClockSource({[&] { return fired ? INT64_MAX : due; }, [&](int64_t) {
                                 fired = true;
                                 SetEvent(e);
                               }});
  // The wait may last until 1,150,000, but the source sets the event at 1,050,000 + 20,000 =
  // 1,070,000 and the clock stops there.
  EXPECT_EQ(WaitForSingleObject(e, 100), WAIT_OBJECT_0);
  // The source's functions refer to locals of this test, so it must be removed before they go out
  // of scope.
  RemoveClockSource(source);
  EXPECT_EQ(ClockMicros(), 1'070'000);
}

// Shared by a test and the thread it creates. go is written before the thread exists and only read
// afterwards, so it can be plain; seenId is written while both run, so it is atomic.
struct StartInfo {
  HANDLE go = 0;
  std::atomic<DWORD> seenId{0};
};

// Stays blocked until the test sets go, which lets the test examine a thread that cannot have
// ended yet. The returned 7 becomes the thread's exit code.
DWORD ReportAndWait(void* parameter) {
  auto* info = static_cast<StartInfo*>(parameter);
  info->seenId = GetCurrentThreadId();
  WaitForSingleObject(info->go, INFINITE);
  return 7;
}

TEST_F(SyncTest, ThreadHandleIsSignalledWhenTheThreadEnds) {
  // The thread uses this object on the test's stack, so the INFINITE wait for the thread's end has
  // to come before the test returns.
  StartInfo info;
  info.go = Event(false, false);
  DWORD id = 0;
  HANDLE thread = Keep(CreateThread(nullptr, 0, ReportAndWait, &info, 0, &id));
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  SetEvent(info.go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  // Checked only after the thread has ended, because just after creation it may not have stored
  // its id yet.
  EXPECT_EQ(info.seenId.load(), id);  // the id it was given is the id it sees
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  // An ended thread stays signalled for every wait.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
}

DWORD ReturnThree(void*) { return 3; }

TEST_F(SyncTest, SuspendedThreadStartsOnResume) {
  HANDLE thread = Keep(CreateThread(nullptr, 0, ReturnThree, nullptr, CREATE_SUSPENDED, nullptr));
  // A thread that was running would very likely end during this pause, and the wait below would
  // then find its handle signalled.
  LetOthersRun();
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  // The answer is the suspend count before the call: 1 for a thread created suspended. The call
  // lowers it to 0 and the thread runs.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SyncTest, ThreadIdsDifferPerThread) {
  DWORD mine = GetCurrentThreadId();
  EXPECT_EQ(GetCurrentThreadId(), mine);
  DWORD other = 0;
  // Joined in the same statement, so the write to other is complete before it is read.
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, mine);
}

// Reports the priority as the exit code. Priorities may be negative, so the test casts the DWORD
// back to int before comparing.
DWORD PriorityOfSelf(void*) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  return static_cast<DWORD>(GetThreadPriority(GetCurrentThread()));
}

TEST_F(SyncTest, ThreadPrioritiesAreRecorded) {
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
  // The value 5 lies between THREAD_PRIORITY_HIGHEST (2) and THREAD_PRIORITY_TIME_CRITICAL (15)
  // and is not a level of its own.
  EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 5));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Restored because this is the test runner's own thread, which goes on to run other tests.
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));

  HANDLE thread = Keep(CreateThread(nullptr, 0, PriorityOfSelf, nullptr, 0, nullptr));
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(static_cast<int>(code), THREAD_PRIORITY_TIME_CRITICAL);
  // The thread has already ended; its priority can still be read and changed through the open
  // handle.
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_TIME_CRITICAL);  // seen through its handle
  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
  EXPECT_EQ(GetThreadPriority(0x83FFFFFFu), THREAD_PRIORITY_ERROR_RETURN);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SyncTest, CriticalSectionIsRecursiveAndExcludesOthers) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  // Two enters and the successful try make three holds. Two leaves bring that to one, and the
  // leave after the blocked thread has started brings it to none.
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));  // the owner may always enter again
  // Asks on a new thread, since the owner would be let in. A successful entry is left again, so
  // asking does not change the section's state.
  auto otherCanEnter = [&] {
    bool entered = false;
    std::thread([&] {
      entered = TryEnterCriticalSection(&section) != FALSE;
      if (entered) LeaveCriticalSection(&section);
    }).join();
    return entered;
  };
  EXPECT_FALSE(otherCanEnter());
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  EXPECT_FALSE(otherCanEnter());  // still held once
  // Leaving on a thread that does not own it changes nothing.
  std::thread([&] { LeaveCriticalSection(&section); }).join();
  EXPECT_FALSE(otherCanEnter());

  // A blocked Enter proceeds once the owner leaves for the last time.
  std::atomic<bool> entered{false};
  std::thread blocked([&] {
    EnterCriticalSection(&section);
    entered = true;
    LeaveCriticalSection(&section);
  });
  LetOthersRun();
  EXPECT_FALSE(entered.load());
  LeaveCriticalSection(&section);
  blocked.join();
  EXPECT_TRUE(entered.load());
  EXPECT_TRUE(otherCanEnter());
  DeleteCriticalSection(&section);
}

TEST_F(SyncTest, MutexIsOwnedRecursivelyAndReleasedOnlyByItsOwner) {
  // TRUE makes this thread the owner from the start, with a count of 1 before the first wait.
  HANDLE m = Keep(CreateMutex(nullptr, TRUE, nullptr));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // recursion: count 2
  // On a new thread, first tries a release that must be refused, then a wait with no timeout to
  // spend. A mutex it did get is released again, as otherwise the ending thread would leave it
  // abandoned.
  auto otherWait = [&] {
    DWORD result = 0;
    BOOL released = TRUE;
    std::thread([&] {
      released = ReleaseMutex(m);
      result = WaitForSingleObject(m, 0);
      if (result == WAIT_OBJECT_0) ReleaseMutex(m);
    }).join();
    EXPECT_FALSE(released);
    return result;
  };
  EXPECT_EQ(otherWait(), WAIT_TIMEOUT);
  // Brings the count from 2 to 1, so the other thread still times out. The second release frees
  // the mutex and the third has nothing to release.
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(otherWait(), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  EXPECT_EQ(otherWait(), WAIT_OBJECT_0);
}

TEST_F(SyncTest, MutexOfAnEndedThreadIsAbandoned) {
  HANDLE m = Keep(CreateMutex(nullptr, FALSE, nullptr));
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
  // An abandoned mutex is still handed to the waiter, so the release succeeds. The abandonment is
  // told once: the next wait answers WAIT_OBJECT_0.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED_0);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(m));
}

TEST_F(SyncTest, NamedObjectsAreSharedWithinTheProcess) {
  HANDLE a = Keep(CreateEvent(nullptr, TRUE, FALSE, "kfiles-ready"));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Asks for an auto-reset event, but the name exists: the call gives a second handle to the first
  // event, and ERROR_ALREADY_EXISTS is what tells the caller so.
  HANDLE b = Keep(CreateEvent(nullptr, FALSE, FALSE, "kfiles-ready"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_NE(a, b);
  SetEvent(b);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // still the manual-reset event
  // A name held by another kind of object cannot be opened as a mutex.
  EXPECT_EQ(CreateMutex(nullptr, FALSE, "kfiles-ready"), 0u);
  HANDLE m1 = Keep(CreateMutex(nullptr, TRUE, "kfiles-single"));
  // Asking for initial ownership has no effect on a mutex that exists already, so one release
  // through either handle frees it and a second one fails.
  HANDLE m2 = Keep(CreateMutex(nullptr, TRUE, "kfiles-single"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(ReleaseMutex(m2));   // same mutex, owned once by its creator
  EXPECT_FALSE(ReleaseMutex(m1));
}

}  // namespace
}  // namespace host
