/*
 * Runs start routines on std::thread and keeps a ThreadObject for each, shared by the handle table
 * and the thread itself. CreateThread makes the object and the handle; RunThread waits out a
 * suspension, calls the routine, records the exit code under WaitablesMutex() and wakes the
 * waiters, which then join through AfterWait. Thread-local variables tell the calling thread its
 * id and object. A thread started elsewhere has no object, so its id and priority live in those
 * variables alone.
 */
#include "host/kernel/threads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/handle_table.h"
#include "host/kernel/errors.h"
#include "host/kernel/sync.h"

namespace host {
namespace {

std::atomic<DWORD> nextThreadId{0x100};

DWORD NewThreadId() {
  DWORD id = nextThreadId.fetch_add(4, std::memory_order_relaxed);
  // Ids rise by 4 from 0x100; 0 is passed over on wrap-around because currentThreadId uses it for
  // "no id yet".
  if (id == 0) id = nextThreadId.fetch_add(4, std::memory_order_relaxed);
  return id;
}

class ThreadObject : public Waitable, public std::enable_shared_from_this<ThreadObject> {
 public:
  ThreadObject(DWORD id, bool suspended) : id_(id), suspendCount_(suspended ? 1 : 0) {}

  // Under WaitablesMutex().
  bool IsSignalled(DWORD) const override { return finished_; }
  // Waiting takes nothing from an ended thread: it stays signalled for every later wait, and is
  // never abandoned.
  bool Acquire(DWORD) override { return false; }

  DWORD id() const { return id_; }

  // Under WaitablesMutex().
  void Finish(DWORD code) {
    exitCode_ = code;
    finished_ = true;
  }
  DWORD ExitCode() const { return finished_ ? exitCode_ : STILL_ACTIVE; }

  void WaitWhileSuspended() {
    std::unique_lock lock(suspendMutex_);
    // The count is tested under the lock, so a ResumeThread that runs before the thread gets here
    // is not lost.
    resumed_.wait(lock, [&] { return suspendCount_ == 0; });
  }
  DWORD Resume() {
    DWORD previous;
    {
      std::lock_guard lock(suspendMutex_);
      // A thread created suspended answers 1 and then runs; a further call answers 0 and changes
      // nothing.
      previous = suspendCount_;
      if (suspendCount_ > 0) --suspendCount_;
    }
    resumed_.notify_all();
    return previous;
  }

  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};

  void Start(std::thread thread) {
    std::lock_guard lock(joinMutex_);
    thread_ = std::move(thread);
  }
  // Joins the ended thread once, so its last steps happen before the caller
  // goes on (never the thread itself).
  void AfterWait() override {
    std::lock_guard lock(joinMutex_);
    // After the first join thread_ is no longer joinable, so later waiters pass straight through;
    // a concurrent one waits on joinMutex_ until the join is done.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
  }
  ~ThreadObject() override {
    std::lock_guard lock(joinMutex_);
    if (!thread_.joinable()) return;
    // The last reference goes either on the thread itself as it ends, or
    // after it has dropped its own: then only its exit remains.
    if (thread_.get_id() == std::this_thread::get_id()) {
      // A thread cannot join itself, and destroying a std::thread that is still joinable ends the
      // program.
      thread_.detach();
    } else {
      thread_.join();
    }
  }

 private:
  const DWORD id_;
  bool finished_ = false;
  DWORD exitCode_ = 0;

  std::mutex joinMutex_;
  std::thread thread_;  // under joinMutex_

  std::mutex suspendMutex_;
  std::condition_variable resumed_;
  DWORD suspendCount_;  // under suspendMutex_
};

HandleTable<ThreadObject>& Threads() {
  static HandleTable<ThreadObject> table(HandleKind::Thread);
  return table;
}

thread_local DWORD currentThreadId = 0;
// The calling thread's object when the host started it.
thread_local ThreadObject* currentThread = nullptr;
// The priority of a thread the host did not start.
thread_local int foreignPriority = THREAD_PRIORITY_NORMAL;

bool IsValidPriority(int priority) {
  return (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
         priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL;
}

void RunThread(const std::shared_ptr<ThreadObject>& self, LPTHREAD_START_ROUTINE start, void* parameter) {
  currentThreadId = self->id();
  currentThread = self.get();
  self->WaitWhileSuspended();
  DWORD code = start(parameter);
  {
    std::lock_guard lock(WaitablesMutex());
    self->Finish(code);
  }
  currentThread = nullptr;
  // WakeWaiters must be called with WaitablesMutex() released, hence the inner scope above; the
  // state is set first, or a woken waiter would find nothing signalled and sleep on.
  WakeWaiters();
}

// The thread object of a handle, including the current-thread pseudo handle
// (null for a bad handle and for the pseudo handle of a thread the host did
// not start).
std::shared_ptr<ThreadObject> FindThread(HANDLE handle) {
  if (handle == kCurrentThreadPseudoHandle) return currentThread ? currentThread->shared_from_this() : nullptr;
  return Threads().Get(handle);
}

}  // namespace

HANDLE CreateThread(void* securityAttributes, DWORD stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
  (void)securityAttributes;
  (void)stackSize;
  if (!start || (creationFlags & ~CREATE_SUSPENDED) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto object = std::make_shared<ThreadObject>(NewThreadId(), (creationFlags & CREATE_SUSPENDED) != 0);
  HANDLE handle = Threads().Add(object);
  if (!handle) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  try {
    // std::thread copies the shared pointer, so the thread has its own reference and the
    // ThreadObject outlives a handle closed while it runs.
    object->Start(std::thread(RunThread, object, start, parameter));
  } catch (const std::system_error&) {
    // Without this the table would keep a handle that never becomes signalled.
    Threads().Remove(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (threadId) *threadId = object->id();
  return handle;
}

DWORD ResumeThread(HANDLE thread) {
  auto object = FindThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  return object->Resume();
}

DWORD GetCurrentThreadId() {
  // Threads from CreateThread got their id in RunThread; any other thread gets one at its first
  // call.
  if (currentThreadId == 0) currentThreadId = NewThreadId();
  return currentThreadId;
}

HANDLE GetCurrentThread() { return kCurrentThreadPseudoHandle; }

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only a running thread can ask about itself, so this also serves threads without an object.
  if (thread == kCurrentThreadPseudoHandle) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto object = FindThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool ended;
  {
    std::lock_guard lock(WaitablesMutex());
    *exitCode = object->ExitCode();
    ended = object->IsSignalled(0);
  }
  // The join may have to wait for the thread's last steps, including its WakeWaiters call, so it
  // happens after the mutex is released.
  if (ended) object->AfterWait();
  return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  if (!IsValidPriority(priority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (thread == kCurrentThreadPseudoHandle && !currentThread) {
    foreignPriority = priority;
    return TRUE;
  }
  auto object = FindThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  object->priority.store(priority, std::memory_order_relaxed);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  if (thread == kCurrentThreadPseudoHandle && !currentThread) return foreignPriority;
  auto object = FindThread(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return object->priority.load(std::memory_order_relaxed);
}

std::shared_ptr<Waitable> FindThreadWaitable(HANDLE handle) {
  // The pseudo handle is no table entry, so it skips the kind check.
  if (handle != kCurrentThreadPseudoHandle && !IsHandleOfKind(handle, HandleKind::Thread)) return nullptr;
  return FindThread(handle);
}

bool CloseThreadHandle(HANDLE handle) {
  if (handle == kCurrentThreadPseudoHandle) return true;
  return IsHandleOfKind(handle, HandleKind::Thread) && Threads().Remove(handle) != nullptr;
}

}  // namespace host
