#include "host/kernel/sync.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/handle_table.h"
#include "host/kernel/clock.h"
#include "host/kernel/errors.h"
#include "host/kernel/threads.h"

namespace host {
namespace {

struct Dispatcher {
  std::mutex mutex;
  // Wakes INFINITE waits; waits with a time-out are woken through the clock.
  std::condition_variable changed;
};

// Never destroyed: a thread that ends while the process exits may still
// signal through it.
Dispatcher& TheDispatcher() {
  static Dispatcher* dispatcher = new Dispatcher;
  return *dispatcher;
}

class EventObject : public Waitable {
 public:
  EventObject(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
  bool IsSignalled(DWORD) const override { return signalled_; }
  bool Acquire(DWORD threadId) override {
    if (!manualReset_) signalled_ = false;
    lastTaker_ = threadId;
    return false;
  }
  void Set(bool signalled) { signalled_ = signalled; }
  DWORD LastTaker() const { return lastTaker_; }

 private:
  const bool manualReset_;
  bool signalled_;
  DWORD lastTaker_ = 0;
};

// Which threads are blocked in an INFINITE wait, in a fixed table (waits
// must not allocate): a thread claims a row at its first such wait and
// frees it when it ends.  Rows are read and written under WaitablesMutex.
struct BlockedThreadRow {
  DWORD threadId = 0;  // 0: a free row
  bool blocked = false;
};
constexpr size_t kBlockedThreadRows = 512;
std::array<BlockedThreadRow, kBlockedThreadRows>& BlockedRows() {
  static auto* rows = new std::array<BlockedThreadRow, kBlockedThreadRows>;
  return *rows;
}

struct BlockedRowClaim {
  int row = -1;
  ~BlockedRowClaim() {
    if (row < 0) return;
    std::lock_guard lock(WaitablesMutex());
    BlockedRows()[static_cast<size_t>(row)] = BlockedThreadRow{};
  }
};
thread_local BlockedRowClaim blockedRowClaim;

// The calling thread's row (claimed now if need be), or null when the
// table is full; with WaitablesMutex held.
BlockedThreadRow* OwnBlockedRowLocked(DWORD self) {
  auto& rows = BlockedRows();
  if (blockedRowClaim.row >= 0) return &rows[static_cast<size_t>(blockedRowClaim.row)];
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].threadId == 0) {
      rows[i].threadId = self;
      blockedRowClaim.row = static_cast<int>(i);
      return &rows[i];
    }
  }
  return nullptr;
}

class MutexObject : public Waitable {
 public:
  bool IsSignalled(DWORD threadId) const override { return owner_ == 0 || owner_ == threadId; }
  bool Acquire(DWORD threadId) override;
  // Answers false when the calling thread does not own the mutex.
  bool Release(DWORD threadId) {
    if (owner_ == 0 || owner_ != threadId) return false;
    if (--count_ == 0) owner_ = 0;
    return true;
  }
  // The owning thread ended without releasing it.
  void Abandon(DWORD threadId) {
    if (owner_ != threadId) return;
    owner_ = 0;
    count_ = 0;
    abandoned_ = true;
  }

 private:
  DWORD owner_ = 0;
  LONG count_ = 0;
  bool abandoned_ = false;
};

// The mutexes a thread has acquired, abandoned when the thread ends.
struct OwnedMutexes {
  std::vector<std::weak_ptr<MutexObject>> mutexes;
  ~OwnedMutexes() {
    if (mutexes.empty()) return;
    DWORD self = GetCurrentThreadId();
    {
      std::lock_guard lock(WaitablesMutex());
      for (auto& weak : mutexes) {
        if (auto mutex = weak.lock()) mutex->Abandon(self);
      }
    }
    WakeWaiters();
  }
};
thread_local OwnedMutexes ownedMutexes;

bool MutexObject::Acquire(DWORD threadId) {
  if (owner_ == 0) {
    owner_ = threadId;
    count_ = 0;
  }
  ++count_;
  bool wasAbandoned = abandoned_;
  abandoned_ = false;
  return wasAbandoned;
}

HandleTable<EventObject>& Events() {
  static HandleTable<EventObject> table(HandleKind::Event);
  return table;
}

HandleTable<MutexObject>& Mutexes() {
  static HandleTable<MutexObject> table(HandleKind::Mutex);
  return table;
}

// In-process object names.
struct Names {
  std::mutex mutex;
  std::unordered_map<std::string, std::weak_ptr<Waitable>> objects;
};
Names& TheNames() {
  static Names names;
  return names;
}

// Creates or opens a named object of type T; `make` builds a new one.
template <class T, class Make>
HANDLE CreateNamed(HandleTable<T>& table, const char* name, Make make, bool* existed) {
  *existed = false;
  if (!name || !*name) return table.Add(make());
  Names& names = TheNames();
  std::lock_guard lock(names.mutex);
  auto it = names.objects.find(name);
  if (it != names.objects.end()) {
    if (auto object = it->second.lock()) {
      auto typed = std::dynamic_pointer_cast<T>(object);
      if (!typed) return INVALID_HANDLE_VALUE;  // the name belongs to another kind
      *existed = true;
      return table.Add(std::move(typed));
    }
  }
  auto object = make();
  HANDLE handle = table.Add(object);
  if (handle) names.objects[name] = object;
  return handle;
}

// Mutexes acquired by a wait are remembered for abandonment at thread exit.
void RegisterOwned(const std::shared_ptr<Waitable>& object) {
  auto mutex = std::dynamic_pointer_cast<MutexObject>(object);
  if (!mutex) return;
  auto& list = ownedMutexes.mutexes;
  std::erase_if(list, [](const std::weak_ptr<MutexObject>& weak) { return weak.expired(); });
  for (const auto& weak : list) {
    if (weak.lock() == mutex) return;
  }
  list.push_back(mutex);
}

DWORD WaitForObjects(std::span<const std::shared_ptr<Waitable>> objects, bool waitAll, DWORD milliseconds) {
  const DWORD self = GetCurrentThreadId();
  DWORD result = WAIT_FAILED;
  // Checks and, when satisfied, acquires; called with WaitablesMutex held.
  auto tryLocked = [&]() -> bool {
    if (waitAll) {
      for (const auto& object : objects) {
        if (!object->IsSignalled(self)) return false;
      }
      bool abandoned = false;
      for (const auto& object : objects) abandoned |= object->Acquire(self);
      for (const auto& object : objects) RegisterOwned(object);
      result = abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
      return true;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->IsSignalled(self)) {
        bool abandoned = objects[i]->Acquire(self);
        RegisterOwned(objects[i]);
        result = static_cast<DWORD>(i) + (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0);
        return true;
      }
    }
    return false;
  };
  auto tryNow = [&]() -> bool {
    std::lock_guard lock(WaitablesMutex());
    return tryLocked();
  };

  auto settled = [&] {
    if (waitAll) {
      for (const auto& object : objects) object->AfterWait();
    } else {
      objects[(result >= WAIT_ABANDONED_0 ? result - WAIT_ABANDONED_0 : result)]->AfterWait();
    }
    return result;
  };

  if (tryNow()) return settled();
  if (milliseconds == 0) return WAIT_TIMEOUT;
  if (milliseconds == INFINITE) {
    {
      std::unique_lock lock(WaitablesMutex());
      // The row is claimed at the first INFINITE wait, blocked or not, so
      // that the events this thread takes are known to be its.
      BlockedThreadRow* row = OwnBlockedRowLocked(self);
      if (!tryLocked()) {
        if (row) row->blocked = true;
        for (const auto& object : objects) ++object->blockedWaiters;
        TheDispatcher().changed.wait(lock, tryLocked);
        for (const auto& object : objects) --object->blockedWaiters;
        if (row) row->blocked = false;
      }
    }
    return settled();
  }
  int64_t deadline = ClockMicros() + static_cast<int64_t>(milliseconds) * 1000;
  return WaitUntilClock(deadline, tryNow) ? settled() : WAIT_TIMEOUT;
}

}  // namespace

std::mutex& WaitablesMutex() { return TheDispatcher().mutex; }

void WakeWaiters() {
  {
    // Taking the mutex orders this wake after the state change, so an
    // INFINITE waiter that checked just before cannot miss it.
    std::lock_guard lock(WaitablesMutex());
  }
  TheDispatcher().changed.notify_all();
  NotifyClockWaiters();
}

std::shared_ptr<Waitable> FindWaitable(HANDLE handle) {
  if (IsHandleOfKind(handle, HandleKind::Event)) return Events().Get(handle);
  if (IsHandleOfKind(handle, HandleKind::Mutex)) return Mutexes().Get(handle);
  return FindThreadWaitable(handle);
}

bool IsEventSettled(HANDLE handle) {
  if (!IsHandleOfKind(handle, HandleKind::Event)) return true;
  auto event = Events().Get(handle);
  if (!event) return true;
  std::lock_guard lock(WaitablesMutex());
  if (event->IsSignalled(0) && event->blockedWaiters > 0) return false;
  DWORD taker = event->LastTaker();
  // The asking thread cannot wait for itself: an event it took last is
  // settled for it.
  if (taker == 0 || taker == GetCurrentThreadId()) return true;
  for (const BlockedThreadRow& row : BlockedRows()) {
    if (row.threadId == taker) return row.blocked;
  }
  return true;  // the taker has ended (or was never tracked)
}

bool IsThreadBlockedInWait(DWORD threadId) {
  std::lock_guard lock(WaitablesMutex());
  for (const BlockedThreadRow& row : BlockedRows()) {
    if (row.threadId == threadId) return row.blocked;
  }
  return false;
}

bool CloseSyncHandle(HANDLE handle) {
  if (IsHandleOfKind(handle, HandleKind::Event)) return Events().Remove(handle) != nullptr;
  if (IsHandleOfKind(handle, HandleKind::Mutex)) return Mutexes().Remove(handle) != nullptr;
  return false;
}

HANDLE CreateEvent(void* securityAttributes, BOOL manualReset, BOOL initialState, const char* name) {
  (void)securityAttributes;
  bool existed = false;
  HANDLE handle = CreateNamed(
      Events(), name, [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); },
      &existed);
  if (handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (handle == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

static BOOL SetEventState(HANDLE handle, bool signalled) {
  auto event = Events().Get(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard lock(WaitablesMutex());
    event->Set(signalled);
  }
  if (signalled) WakeWaiters();
  return TRUE;
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

HANDLE CreateMutex(void* securityAttributes, BOOL initialOwner, const char* name) {
  (void)securityAttributes;
  bool existed = false;
  std::shared_ptr<MutexObject> created;
  HANDLE handle = CreateNamed(
      Mutexes(), name,
      [&] {
        created = std::make_shared<MutexObject>();
        return created;
      },
      &existed);
  if (handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (handle == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // Only the creator of a new mutex takes it; opening an existing name does
  // not, as on the platform.
  if (initialOwner && created) {
    std::lock_guard lock(WaitablesMutex());
    created->Acquire(GetCurrentThreadId());
    RegisterOwned(created);
  }
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReleaseMutex(HANDLE handle) {
  auto mutex = Mutexes().Get(handle);
  if (!mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool released;
  {
    std::lock_guard lock(WaitablesMutex());
    released = mutex->Release(GetCurrentThreadId());
  }
  if (!released) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  WakeWaiters();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) { return WaitForMultipleObjects(1, &handle, FALSE, milliseconds); }

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // On the stack: waits must not allocate, as real-time threads wait too.
  std::array<std::shared_ptr<Waitable>, MAXIMUM_WAIT_OBJECTS> objects;
  for (DWORD i = 0; i < count; ++i) {
    objects[i] = FindWaitable(handles[i]);
    if (!objects[i]) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // One object twice in a wait for all cannot be acquired twice at once.
    for (DWORD j = 0; waitAll && j < i; ++j) {
      if (objects[j] == objects[i]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
      }
    }
  }
  return WaitForObjects(std::span(objects.data(), count), waitAll != FALSE, milliseconds);
}

void InitializeCriticalSection(CRITICAL_SECTION* section) {
  if (!section) return;
  std::lock_guard lock(section->lock);
  section->owningThread = 0;
  section->recursionCount = 0;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
  if (!section) return;
  DWORD self = GetCurrentThreadId();
  std::unique_lock lock(section->lock);
  section->released.wait(lock, [&] { return section->owningThread == 0 || section->owningThread == self; });
  section->owningThread = self;
  ++section->recursionCount;
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section) {
  if (!section) return FALSE;
  DWORD self = GetCurrentThreadId();
  std::lock_guard lock(section->lock);
  if (section->owningThread != 0 && section->owningThread != self) return FALSE;
  section->owningThread = self;
  ++section->recursionCount;
  return TRUE;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
  if (!section) return;
  DWORD self = GetCurrentThreadId();
  {
    std::lock_guard lock(section->lock);
    if (section->owningThread != self || section->recursionCount <= 0) return;
    if (--section->recursionCount > 0) return;
    section->owningThread = 0;
  }
  section->released.notify_one();
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
  if (!section) return;
  std::lock_guard lock(section->lock);
  section->owningThread = 0;
  section->recursionCount = 0;
}

}  // namespace host
