// Real-time scheduling for the MIDI backends' threads and memory locking for
// the process, each where the system allows it.
//
// MakeThreadRealTime asks SCHED_FIFO for the calling thread; when the
// system refuses, the thread keeps its normal priority and one line says so
// on standard error (once per process, whichever thread is refused first).
// LockProcessMemory locks the process's pages as they are touched
// (mlockall with MCL_ONFAULT, so reserved but unused address space costs
// nothing); it runs once and says on standard error whether it worked.
#pragma once

#include <string>

namespace host {

struct RealTimeInfo {
  bool realTime = false;  // SCHED_FIFO was granted
  int priority = 0;       // the SCHED_FIFO priority, or the nice value
  std::string description;
};

// The SCHED_FIFO priority of the backends' input threads: below the
// multimedia timer thread's, above a JACK server's process threads.
inline constexpr int kMidiInputThreadPriority = 60;

// Asks SCHED_FIFO at `priority` (clamped to the system's range) for the
// calling thread; `what` names the thread in the line.
RealTimeInfo MakeThreadRealTime(const char* what, int priority);

struct MemoryLockInfo {
  bool tried = false;
  bool locked = false;
  std::string description;
};
// Locks the process's memory the first time; later calls answer the first
// result.
MemoryLockInfo LockProcessMemory();
// The result of the first LockProcessMemory, or `tried` false.
MemoryLockInfo ProcessMemoryLockState();

}  // namespace host
