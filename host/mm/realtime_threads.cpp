/*
 * Asks for real-time scheduling of the calling thread and for locking of the process's memory, and
 * reports each outcome as a record with a readable description. A refusal is reported in that
 * record and the caller carries on. The memory result sits in one mutex-guarded state, filled by
 * the first LockProcessMemory and copied out by ProcessMemoryLockState.
 */
#include "host/mm/realtime_threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace host {
namespace {

std::atomic<bool> refusalSaid{false};

struct LockState {
  std::mutex mutex;
  MemoryLockInfo info;
};

// Never destroyed, so threads still running during process exit can use it.
LockState& L() {
  static LockState* state = new LockState;
  return *state;
}

}  // namespace

RealTimeInfo MakeThreadRealTime(const char* what, int priority) {
  int lo = sched_get_priority_min(SCHED_FIFO);
  int hi = sched_get_priority_max(SCHED_FIFO);
  sched_param param{};
  // With Linux's range of 1 to 99, a request for 120 becomes 99 and 0 becomes 1.
  param.sched_priority = priority < lo ? lo : (priority > hi ? hi : priority);
  int rc = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
  RealTimeInfo info;
  char text[200];
  if (rc == 0) {
    info.realTime = true;
    info.priority = param.sched_priority;
    std::snprintf(text, sizeof text, "%s: SCHED_FIFO priority %d", what, param.sched_priority);
  } else {
    // -1 is a valid nice value, so errno, cleared beforehand, is what shows a failure.
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    info.priority = errno == 0 ? nice : 0;
    std::snprintf(text, sizeof text, "%s: normal priority (nice %d); SCHED_FIFO refused: %s", what, info.priority,
                  std::strerror(rc));
    // The exchange lets one thread alone see false, even when several are refused at once.
    if (!refusalSaid.exchange(true)) std::fprintf(stderr, "orvandel: %s\n", text);
  }
  info.description = text;
  return info;
}

MemoryLockInfo LockProcessMemory() {
  LockState& l = L();
  std::lock_guard lock(l.mutex);
  if (l.info.tried) return l.info;
  // Set before the attempt, so a failure is not retried either. The mutex stays held until the
  // result is complete, so a concurrent caller waits for it.
  l.info.tried = true;
  // With a lock limit every later allocation past it would fail: lock only
  // when the limit cannot be reached (none, or root, which it does not bind).
  rlimit limit{};
  const bool unbounded = getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
#ifdef MCL_ONFAULT
  if (!unbounded && geteuid() != 0) {
    char text[160];
    std::snprintf(text, sizeof text, "memory not locked: the lock limit is %llu KiB (memlock in limits.conf)",
                  static_cast<unsigned long long>(limit.rlim_cur / 1024));
    l.info.description = text;
  } else if (mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT) == 0) {
    l.info.locked = true;
    l.info.description = "memory locked (pages stay resident once touched)";
  } else {
    l.info.description = std::string("memory not locked: ") + std::strerror(errno);
  }
#else
  (void)unbounded;
  l.info.description = "memory not locked: the system cannot lock pages as they are touched";
#endif
  std::fprintf(stderr, "orvandel: %s\n", l.info.description.c_str());
  return l.info;
}

MemoryLockInfo ProcessMemoryLockState() {
  LockState& l = L();
  std::lock_guard lock(l.mutex);
  return l.info;
}

}  // namespace host
