#include "host/mm/mm_timer.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "host/kernel/clock.h"

namespace host {
namespace {

// The real-time thread waits on its condition variable until this close to
// a deadline and sleeps the rest with clock_nanosleep.  An event set during
// that last stretch is due at least a whole millisecond later, so nothing
// can become due before the deadline it sleeps towards.
constexpr int64_t kFinalSleepNanos = 500'000;
// The SCHED_FIFO priority asked for: above ordinary and audio client
// threads, below the kernel's interrupt threads (50 by default) only when
// the system caps it lower.
constexpr int kWantedFifoPriority = 70;
constexpr int kMaxPeriodEntries = 16;

enum class SlotState : uint8_t { Free, Armed, Running };

struct Slot {
  SlotState state = SlotState::Free;
  bool virtualTime = false;  // due is virtual host-clock µs, else monotonic ns
  bool periodic = false;
  bool killed = false;
  UINT id = 0;
  UINT generation = 0;
  int64_t due = 0;
  int64_t period = 0;  // in the unit of `due`
  uint64_t seq = 0;    // set order, for events due at the same time
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  std::thread::id runningOn;
};

struct PeriodEntry {
  UINT period = 0;
  int count = 0;
};

struct TimerState {
  std::mutex mutex;
  std::condition_variable cv;  // wakes the thread; tells killers a callback ended
  std::array<Slot, kMaxTimerEvents> slots;
  std::array<PeriodEntry, kMaxPeriodEntries> periods;
  uint64_t nextSeq = 1;
  bool threadStarted = false;
  int clockSource = 0;
  TimerThreadInfo info;
};

// Never destroyed: the timer thread may still wait on it while the process
// exits.
TimerState& T() {
  static TimerState* state = new TimerState;
  return *state;
}

int64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

UINT MakeId(int slot, UINT generation) {
  // Non-zero, and different for every use of a slot until the generation
  // wraps (2^26 uses).
  return ((generation & 0x03FFFFFFu) << 5 | static_cast<UINT>(slot)) + 1;
}

int SlotOfId(UINT id) {
  if (id == 0) return -1;
  int slot = static_cast<int>((id - 1) & 31u);
  return slot < kMaxTimerEvents ? slot : -1;
}

// The armed slot of the given time domain due first, or -1.
int EarliestArmed(TimerState& t, bool virtualTime) {
  int best = -1;
  for (int i = 0; i < kMaxTimerEvents; ++i) {
    const Slot& s = t.slots[i];
    if (s.state != SlotState::Armed || s.virtualTime != virtualTime) continue;
    if (best < 0 || s.due < t.slots[best].due || (s.due == t.slots[best].due && s.seq < t.slots[best].seq)) {
      best = i;
    }
  }
  return best;
}

void FreeSlot(Slot& s) {
  s.state = SlotState::Free;
  s.id = 0;
  s.killed = false;
  s.callback = nullptr;
}

// Runs the callback of an armed slot that is due at `now`; the lock is
// released around the callback.
void Fire(std::unique_lock<std::mutex>& lock, int index, int64_t now) {
  TimerState& t = T();
  Slot& s = t.slots[index];
  s.state = SlotState::Running;
  s.runningOn = std::this_thread::get_id();
  const UINT id = s.id;
  LPTIMECALLBACK callback = s.callback;
  DWORD_PTR user = s.user;
  lock.unlock();
  callback(id, 0, user, 0, 0);
  lock.lock();
  if (s.id == id) {
    if (s.killed || !s.periodic) {
      FreeSlot(s);
    } else {
      s.state = SlotState::Armed;
      s.due += s.period;
      // Periods that passed while the thread could not run are skipped, so
      // a late callback is followed by one on the next whole period.
      if (!s.virtualTime && s.due + s.period <= now) s.due += (now - s.due) / s.period * s.period;
      s.seq = t.nextSeq++;
    }
  }
  t.cv.notify_all();
}

void SetUpThreadPriority(TimerThreadInfo& info) {
  int lo = sched_get_priority_min(SCHED_FIFO);
  int hi = sched_get_priority_max(SCHED_FIFO);
  sched_param param{};
  param.sched_priority = kWantedFifoPriority < lo ? lo : (kWantedFifoPriority > hi ? hi : kWantedFifoPriority);
  int rc = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  // Deadlines are kept to the microsecond: no timer slack.
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  info.started = true;
  char text[160];
  if (rc == 0) {
    info.realTime = true;
    info.priority = param.sched_priority;
    std::snprintf(text, sizeof text, "multimedia timer thread: SCHED_FIFO priority %d", param.sched_priority);
  } else {
    info.realTime = false;
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    info.priority = errno == 0 ? nice : 0;
    std::snprintf(text, sizeof text, "multimedia timer thread: normal priority (nice %d); SCHED_FIFO refused: %s",
                  info.priority, std::strerror(rc));
  }
  info.description = text;
  std::fprintf(stderr, "orvandel: %s\n", text);
}

void TimerThreadMain() {
  TimerState& t = T();
  TimerThreadInfo info;
  SetUpThreadPriority(info);
  std::unique_lock lock(t.mutex);
  t.info = info;
  for (;;) {
    // In virtual time the clock's own thread runs the events; the thread
    // looks again now and then in case real time comes back.
    if (IsVirtualClock()) {
      t.cv.wait_for(lock, std::chrono::milliseconds(100));
      continue;
    }
    int index = EarliestArmed(t, false);
    if (index < 0) {
      t.cv.wait_for(lock, std::chrono::milliseconds(100));
      continue;
    }
    const int64_t due = t.slots[index].due;
    const int64_t now = MonotonicNanos();
    if (due - now > kFinalSleepNanos) {
      t.cv.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due - kFinalSleepNanos)));
      continue;
    }
    if (due > now) {
      timespec deadline{static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
      lock.unlock();
      while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
      }
      lock.lock();
      continue;  // the event may have been killed meanwhile
    }
    Fire(lock, index, now);
  }
}

// Under the lock.
void EnsureThread(TimerState& t) {
  if (t.threadStarted) return;
  t.threadStarted = true;
  std::thread(TimerThreadMain).detach();
}

// Under the lock.
void EnsureClockSource(TimerState& t) {
  if (t.clockSource) return;
  ClockSource source;
  source.nextDue = [] {
    TimerState& s = T();
    std::lock_guard lock(s.mutex);
    int index = EarliestArmed(s, true);
    return index < 0 ? INT64_MAX : s.slots[index].due;
  };
  source.runDue = [](int64_t now) {
    TimerState& s = T();
    std::unique_lock lock(s.mutex);
    int index = EarliestArmed(s, true);
    if (index >= 0 && s.slots[index].due <= now) Fire(lock, index, now);
  };
  t.clockSource = AddClockSource(std::move(source));
}

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size != sizeof(TIMECAPS)) return TIMERR_STRUCT;
  caps->wPeriodMin = kTimerPeriodMin;
  caps->wPeriodMax = kTimerPeriodMax;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
  if (period < kTimerPeriodMin || period > kTimerPeriodMax) return TIMERR_NOCANDO;
  TimerState& t = T();
  std::lock_guard lock(t.mutex);
  PeriodEntry* empty = nullptr;
  for (PeriodEntry& e : t.periods) {
    if (e.count > 0 && e.period == period) {
      if (e.count == INT_MAX) return TIMERR_NOCANDO;
      ++e.count;
      return TIMERR_NOERROR;
    }
    if (e.count == 0 && !empty) empty = &e;
  }
  if (!empty) return TIMERR_NOCANDO;
  empty->period = period;
  empty->count = 1;
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
  TimerState& t = T();
  std::lock_guard lock(t.mutex);
  for (PeriodEntry& e : t.periods) {
    if (e.count > 0 && e.period == period) {
      --e.count;
      return TIMERR_NOERROR;
    }
  }
  return TIMERR_NOCANDO;
}

int TimerPeriodRequests() {
  TimerState& t = T();
  std::lock_guard lock(t.mutex);
  int total = 0;
  for (const PeriodEntry& e : t.periods) total += e.count;
  return total;
}

int TimerPeriodRequests(UINT period) {
  TimerState& t = T();
  std::lock_guard lock(t.mutex);
  for (const PeriodEntry& e : t.periods) {
    if (e.count > 0 && e.period == period) return e.count;
  }
  return 0;
}

UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  (void)resolution;
  if (delay < kTimerPeriodMin || delay > kTimerPeriodMax || !callback) return 0;
  if ((flags & ~(TIME_PERIODIC | TIME_KILL_SYNCHRONOUS)) != 0) return 0;
  TimerState& t = T();
  std::lock_guard lock(t.mutex);
  int index = -1;
  for (int i = 0; i < kMaxTimerEvents; ++i) {
    if (t.slots[i].state == SlotState::Free) {
      index = i;
      break;
    }
  }
  if (index < 0) return 0;
  const bool virtualTime = IsVirtualClock();
  if (virtualTime) EnsureClockSource(t);
  else EnsureThread(t);
  Slot& s = t.slots[index];
  s.generation++;
  s.id = MakeId(index, s.generation);
  s.state = SlotState::Armed;
  s.virtualTime = virtualTime;
  s.periodic = (flags & TIME_PERIODIC) != 0;
  s.killed = false;
  s.period = virtualTime ? int64_t{delay} * 1000 : int64_t{delay} * 1'000'000;
  s.due = (virtualTime ? ClockMicros() : MonotonicNanos()) + s.period;
  s.seq = t.nextSeq++;
  s.callback = callback;
  s.user = user;
  if (!virtualTime) t.cv.notify_all();
  return s.id;
}

MMRESULT timeKillEvent(UINT id) {
  int index = SlotOfId(id);
  if (index < 0) return MMSYSERR_INVALPARAM;
  TimerState& t = T();
  std::unique_lock lock(t.mutex);
  Slot& s = t.slots[index];
  if (s.id != id || s.state == SlotState::Free || s.killed) return MMSYSERR_INVALPARAM;
  if (s.state == SlotState::Armed) {
    FreeSlot(s);
    return TIMERR_NOERROR;
  }
  // Running: it ends when its callback returns.
  s.killed = true;
  if (s.runningOn == std::this_thread::get_id()) return TIMERR_NOERROR;
  t.cv.wait(lock, [&] { return s.id != id; });
  return TIMERR_NOERROR;
}

TimerThreadInfo TimerThreadState() {
  TimerState& t = T();
  std::lock_guard lock(t.mutex);
  return t.info;
}

void ResetMultimediaTimer() {
  TimerState& t = T();
  std::unique_lock lock(t.mutex);
  for (Slot& s : t.slots) {
    if (s.state == SlotState::Running && s.runningOn != std::this_thread::get_id()) {
      const UINT id = s.id;
      s.killed = true;
      t.cv.wait(lock, [&] { return s.id != id; });
    }
    FreeSlot(s);
  }
  for (PeriodEntry& e : t.periods) e = PeriodEntry{};
}

}  // namespace host
