/*
 * Answers the time either from the steady clock or from a virtual counter that moves when told to.
 * In virtual mode AdvanceTo does the work: it settles, asks the registered sources for the
 * earliest due event, moves the counter there, runs that source and repeats until the target is
 * reached or a stop test answers true. One ClockState holds everything, with one mutex for the
 * registered callbacks and another for the waiters. Clock moves and mode switches bump a
 * generation number under the wait mutex, which is how WaitUntilClock notices them.
 */
#include "host/kernel/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace host {
namespace {

// Real time starts at this many microseconds so millisecond values look like
// a machine that has been up for a while and wrap tests are meaningful.
constexpr int64_t kRealBaseMicros = 10'000'000;

struct ClockState {
  std::atomic<bool> isVirtual{false};
  std::atomic<int64_t> virtualNow{0};
  std::thread::id driver;
  std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();

  std::mutex sourcesMutex;
  std::map<int, ClockSource> sources;
  std::map<int, std::function<void()>> settlers;
  int nextSourceId = 1;

  std::mutex waitMutex;
  std::condition_variable waitCv;
  uint64_t generation = 0;  // bumped under waitMutex on every clock move or notify
};

ClockState& State() {
  // Built on first use, so code that registers a source during static initialisation finds it
  // ready; real time counts from that moment.
  static ClockState state;
  return state;
}

int64_t RealMicros() {
  auto elapsed = std::chrono::steady_clock::now() - State().realStart;
  return kRealBaseMicros + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

// The earliest due time over all sources, with the source's id.
std::pair<int64_t, int> EarliestDue() {
  ClockState& s = State();
  std::vector<std::pair<int, std::function<int64_t()>>> probes;
  {
    std::lock_guard lock(s.sourcesMutex);
    // The callbacks are copied out and called without the lock, so a nextDue may itself add or
    // remove sources without deadlock. Settle and RunSource do the same.
    for (auto& [id, source] : s.sources) probes.emplace_back(id, source.nextDue);
  }
  std::pair<int64_t, int> best{INT64_MAX, 0};
  for (auto& [id, nextDue] : probes) {
    int64_t due = nextDue ? nextDue() : INT64_MAX;
    // The strict comparison gives a tie to the lowest id, since the map is ordered, and leaves id
    // 0, meaning nothing pending, when each source answers INT64_MAX.
    if (due < best.first) best = {due, id};
  }
  return best;
}

void Settle() {
  ClockState& s = State();
  std::vector<std::function<void()>> settlers;
  {
    std::lock_guard lock(s.sourcesMutex);
    if (s.settlers.empty()) return;
    for (auto& [id, settle] : s.settlers) settlers.push_back(settle);
  }
  for (auto& settle : settlers) settle();
}

void RunSource(int id, int64_t now) {
  std::function<void(int64_t)> run;
  {
    std::lock_guard lock(State().sourcesMutex);
    auto it = State().sources.find(id);
    // The source may have been removed since EarliestDue picked it.
    if (it == State().sources.end()) return;
    run = it->second.runDue;
  }
  if (run) run(now);
}

void MoveVirtualTo(int64_t micros) {
  ClockState& s = State();
  s.virtualNow.store(micros, std::memory_order_release);
  NotifyClockWaiters();
}

// Advances virtual time towards `target`, running due events in order, and
// stops early when `stop` answers true after an event.  Answers whether it
// stopped early.
bool AdvanceTo(int64_t target, const std::function<bool()>& stop) {
  ClockState& s = State();
  for (;;) {
    Settle();
    auto [due, id] = EarliestDue();
    // A runDue has to leave its source's next due time later than the time it was given, or this
    // loop keeps choosing the same source.
    if (id == 0 || due > target) break;
    int64_t now = s.virtualNow.load(std::memory_order_acquire);
    if (due > now) MoveVirtualTo(due);
    // An overdue event runs at the present time and the clock does not step back: with now at
    // 5000, an event due at 3000 runs with 5000, and one due at 8000 first moves the clock to
    // 8000.
    RunSource(id, std::max(due, now));
    if (stop && stop()) return true;
  }
  if (target > s.virtualNow.load(std::memory_order_acquire)) MoveVirtualTo(target);
  Settle();
  return stop && stop();
}

}  // namespace

int64_t ClockMicros() {
  ClockState& s = State();
  if (s.isVirtual.load(std::memory_order_acquire)) return s.virtualNow.load(std::memory_order_acquire);
  return RealMicros();
}

bool IsVirtualClock() { return State().isVirtual.load(std::memory_order_acquire); }

void UseVirtualClock(int64_t startMicros) {
  ClockState& s = State();
  // Set before isVirtual is released, because WaitUntilClock reads driver after it has seen that
  // flag true.
  s.driver = std::this_thread::get_id();
  s.virtualNow.store(startMicros, std::memory_order_release);
  s.isVirtual.store(true, std::memory_order_release);
  NotifyClockWaiters();
}

void UseRealClock() {
  State().isVirtual.store(false, std::memory_order_release);
  NotifyClockWaiters();
}

void SetVirtualClock(int64_t micros) { MoveVirtualTo(micros); }

void AdvanceVirtualClock(int64_t spanMicros) {
  if (!IsVirtualClock() || spanMicros < 0) return;
  AdvanceTo(ClockMicros() + spanMicros, nullptr);
}

int AddClockSource(ClockSource source) {
  ClockState& s = State();
  std::lock_guard lock(s.sourcesMutex);
  int id = s.nextSourceId++;
  s.sources.emplace(id, std::move(source));
  return id;
}

int AddClockSettler(std::function<void()> settle) {
  ClockState& s = State();
  std::lock_guard lock(s.sourcesMutex);
  // Sources and settlers draw ids from one counter, so an id of one kind cannot match an entry of
  // the other.
  int id = s.nextSourceId++;
  s.settlers.emplace(id, std::move(settle));
  return id;
}

void RemoveClockSettler(int id) {
  ClockState& s = State();
  std::lock_guard lock(s.sourcesMutex);
  s.settlers.erase(id);
}

void RemoveClockSource(int id) {
  ClockState& s = State();
  std::lock_guard lock(s.sourcesMutex);
  s.sources.erase(id);
}

void NotifyClockWaiters() {
  ClockState& s = State();
  {
    // Bumping under the mutex closes the gap between a waiter's check and its sleep; otherwise the
    // wake-up could fall in between and be lost.
    std::lock_guard lock(s.waitMutex);
    ++s.generation;
  }
  s.waitCv.notify_all();
}

bool WaitUntilClock(int64_t micros, const std::function<bool()>& predicate) {
  ClockState& s = State();
  auto satisfied = [&] { return predicate && predicate(); };
  if (satisfied()) return true;
  if (s.isVirtual.load(std::memory_order_acquire) && std::this_thread::get_id() == s.driver) {
    // The driving thread moves time itself: waiting means letting the events
    // in between happen.
    return AdvanceTo(micros, predicate);
  }
  std::unique_lock lock(s.waitMutex);
  for (;;) {
    // From here on the predicate runs with waitMutex held, so it must not move the clock or call
    // NotifyClockWaiters, which lock the same mutex.
    if (satisfied()) return true;
    int64_t now = ClockMicros();
    if (now >= micros) return false;
    // Comparing with the generation seen before the wait filters out spurious wake-ups. A mode
    // switch bumps it too, so the next round takes the branch for the new mode.
    uint64_t seen = s.generation;
    if (s.isVirtual.load(std::memory_order_acquire)) {
      s.waitCv.wait(lock, [&] { return s.generation != seen; });
    } else {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(micros - now);
      s.waitCv.wait_until(lock, deadline, [&] { return s.generation != seen; });
    }
  }
}

// The cast keeps the low 32 bits, so the value returns to 0 after 4294967296 ms, about 49.7 days.
DWORD timeGetTime() { return static_cast<DWORD>(static_cast<uint64_t>(ClockMicros() / 1000)); }

DWORD GetTickCount() { return timeGetTime(); }

BOOL QueryPerformanceCounter(LONGLONG* count) {
  if (!count) return FALSE;
  *count = ClockMicros();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LONGLONG* frequency) {
  if (!frequency) return FALSE;
  *frequency = 1'000'000;
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  int64_t until = ClockMicros() + static_cast<int64_t>(milliseconds) * 1000;
  if (!IsVirtualClock()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  // On the driving thread this runs the events due during the sleep; on another thread it blocks
  // until the clock is moved far enough.
  WaitUntilClock(until, nullptr);
}

}  // namespace host
