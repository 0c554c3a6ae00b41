// Synchronisation objects of the kernel: events, mutexes, critical sections
// and the waits on them (and on threads, host/kernel/threads.h).
//
// Waits with a time-out follow the host clock: in virtual time a wait on the
// thread that drives the clock advances the clock (running due events) until
// the object is signalled or the time-out is reached; on any other thread it
// waits until the clock has been advanced past the time-out.  An INFINITE
// wait does not depend on the clock at all.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "host/types.h"

namespace host {

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// Events.  A manual-reset event stays signalled until ResetEvent and releases
// every waiter; an auto-reset event releases one waiter and resets itself.
// A name (or null) gives in-process named objects: opening an existing name
// answers a new handle to the same event with ERROR_ALREADY_EXISTS.
HANDLE CreateEvent(void* securityAttributes, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Mutexes: owned by one thread at a time, recursively; a wait acquires one.
HANDLE CreateMutex(void* securityAttributes, BOOL initialOwner, const char* name);
BOOL ReleaseMutex(HANDLE mutex);

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// waitAll false: answers WAIT_OBJECT_0 + the lowest index that is signalled
// and acquires only that object; waitAll true: waits until all are signalled
// at once and acquires them all together.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// A critical section: a recursive lock usable as a plain object (a global, a
// member).  Entering it again on the owning thread only counts; leaving it
// on a thread that does not own it does nothing.
struct CRITICAL_SECTION {
  std::mutex lock;
  std::condition_variable released;
  DWORD owningThread = 0;  // thread id, 0 when free; under `lock`
  LONG recursionCount = 0;  // under `lock`
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

inline HANDLE CreateEventA(void* securityAttributes, BOOL manualReset, BOOL initialState, const char* name) {
  return CreateEvent(securityAttributes, manualReset, initialState, name);
}
inline HANDLE CreateMutexA(void* securityAttributes, BOOL initialOwner, const char* name) {
  return CreateMutex(securityAttributes, initialOwner, name);
}

// --- For the kernel's own objects (threads.cpp, handles.cpp) ---

// An object that can be waited on.  Its state is read and changed only with
// WaitablesMutex() held; whoever makes an object signalled calls
// WakeWaiters() afterwards, without holding that mutex.
class Waitable {
 public:
  virtual ~Waitable() = default;
  virtual bool IsSignalled(DWORD threadId) const = 0;
  // Takes the signal as a wait that succeeded (an auto-reset event resets, a
  // mutex gains its owner).  Answers true when the wait is "abandoned".
  virtual bool Acquire(DWORD threadId) = 0;
  // Runs on the waiting thread after a wait that this object satisfied,
  // without any lock held (an ended thread is joined here, so everything it
  // did happens before the wait returns).
  virtual void AfterWait() {}

  // Threads blocked in an INFINITE wait that includes this object; under
  // WaitablesMutex.
  int blockedWaiters = 0;
};

std::mutex& WaitablesMutex();
void WakeWaiters();

// The waitable object behind an event, mutex or thread handle (null if none).
std::shared_ptr<Waitable> FindWaitable(HANDLE handle);

// Whether an event's waiters have settled: it is not signalled with a
// thread blocked on it (a wake is pending), and the thread that last took
// it is blocked again in an INFINITE wait (or has ended, or no thread has
// taken it, or the asking thread took it).  True for a handle that is not an event.  The sound layer
// uses it in virtual time to let the threads it woke finish before the
// clock moves on.
bool IsEventSettled(HANDLE event);
// Whether the thread of that id is blocked in an INFINITE wait now.
bool IsThreadBlockedInWait(DWORD threadId);

// Closes an event or mutex handle; false when it is none.
bool CloseSyncHandle(HANDLE handle);

}  // namespace host
