/*
 * Serves the platform's global-heap calls from the 32-bit address space. A fixed block is its own
 * handle, while a moveable one is a shared record kept in a handle table, which holds the block's
 * current address, size and lock count. Calls taking a handle first ask which kind it is, then
 * work on the record or directly on the address. Callers reach a moveable block's bytes through
 * GlobalLock, whose count holds the block in place during a plain resize.
 */
#include "host/mem/global_heap.h"

#include <cstring>

#include "host/handle_table.h"
#include "host/kernel/errors.h"

namespace host {
namespace {

struct MoveableBlock {
  Addr32 data = 0;  // 0 while the block has zero size (discarded)
  uint32_t size = 0;
  uint32_t locks = 0;
};

HandleTable<MoveableBlock>& Moveables() {
  static HandleTable<MoveableBlock> table(HandleKind::GlobalMemory);
  return table;
}

bool IsMoveableHandle(HGLOBAL mem) { return IsHandleOfKind(mem, HandleKind::GlobalMemory); }

void ZeroTail(Addr32 block, uint32_t oldSize, uint32_t newSize) {
  // Growing from 10 to 16 bytes clears bytes 10 to 15; shrinking clears nothing.
  if (newSize > oldSize) std::memset(HostPtr(block) + oldSize, 0, newSize - oldSize);
}

HGLOBAL Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  bool zero = (flags & GMEM_ZEROINIT) != 0;
  if (!(flags & GMEM_MOVEABLE)) {
    Addr32 block = SpaceAlloc(bytes, zero);
    return block ? block : Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  auto record = std::make_shared<MoveableBlock>();
  // A moveable request for 0 bytes still yields a handle, but GlobalLock fails on it until
  // GlobalReAlloc gives it memory.
  if (bytes > 0) {
    record->data = SpaceAlloc(bytes, zero);
    if (!record->data) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  record->size = bytes;
  HGLOBAL handle = Moveables().Add(record);
  if (!handle) {
    SpaceFree(record->data);
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  bool zero = (flags & GMEM_ZEROINIT) != 0;
  if (IsMoveableHandle(mem)) {
    auto record = Moveables().Get(mem);
    if (!record) return Fail(ERROR_INVALID_HANDLE);
    // Returns before the size is looked at, so `bytes` has no effect with this flag.
    if (flags & GMEM_MODIFY) return mem;
    if (!record->data) {
      record->data = SpaceAlloc(bytes, zero);
      if (!record->data && bytes) return Fail(ERROR_NOT_ENOUGH_MEMORY);
      record->size = bytes;
      return mem;
    }
    // A locked block's address is in a caller's hands, so without GMEM_MOVEABLE it may only be
    // resized where it stands.
    bool mayMove = record->locks == 0 || (flags & GMEM_MOVEABLE);
    uint32_t old = record->size;
    Addr32 moved = mayMove ? SpaceRealloc(record->data, bytes)
                           : (SpaceResizeInPlace(record->data, bytes) ? record->data : 0);
    if (!moved) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    record->data = moved;
    record->size = bytes;
    if (zero) ZeroTail(moved, old, bytes);
    return mem;
  }
  if (!SpaceIsBlock(mem)) return Fail(ERROR_INVALID_HANDLE);
  // Read before the resize, which replaces the recorded size that ZeroTail needs.
  uint32_t old = SpaceBlockSize(mem);
  Addr32 result = (flags & GMEM_MOVEABLE) ? SpaceRealloc(mem, bytes) : (SpaceResizeInPlace(mem, bytes) ? mem : 0);
  if (!result) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  if (zero) ZeroTail(result, old, bytes);
  // A fixed block that moved has a new handle, so the caller must go on with this value instead of
  // `mem`.
  return result;
}

DWORD GlobalSize(HGLOBAL mem) {
  if (IsMoveableHandle(mem)) {
    auto record = Moveables().Get(mem);
    return record ? record->size : 0;
  }
  return SpaceBlockSize(mem);
}

Addr32 GlobalLock(HGLOBAL mem) {
  if (IsMoveableHandle(mem)) {
    auto record = Moveables().Get(mem);
    if (!record || !record->data) return Fail(ERROR_INVALID_HANDLE);
    ++record->locks;
    return record->data;
  }
  return SpaceIsBlock(mem) ? mem : Fail(ERROR_INVALID_HANDLE);
}

BOOL GlobalUnlock(HGLOBAL mem) {
  if (IsMoveableHandle(mem)) {
    auto record = Moveables().Get(mem);
    if (!record || record->locks == 0) return FALSE;
    --record->locks;
    // TRUE means still locked: after two locks, the first unlock answers TRUE and the second
    // FALSE.
    return record->locks > 0 ? TRUE : FALSE;
  }
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  if (IsMoveableHandle(mem)) {
    // Taking the record out of the table first makes the handle invalid before its memory goes;
    // the lock count is not consulted.
    auto record = Moveables().Remove(mem);
    if (!record) {
      SetLastError(ERROR_INVALID_HANDLE);
      return mem;
    }
    SpaceFree(record->data);
    return 0;
  }
  if (!SpaceIsBlock(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  SpaceFree(mem);
  return 0;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  SpaceStatus s = GetSpaceStatus();
  status->dwLength = sizeof(MEMORYSTATUS);
  // 64 bits wide because the product below can pass 32 bits: 536,854,528 used of 2,147,418,112
  // gives 53,685,452,800, then a load of 25.
  uint64_t used = s.totalBytes - s.freeBytes;
  status->dwMemoryLoad = s.totalBytes ? static_cast<DWORD>(used * 100 / s.totalBytes) : 0;
  status->dwTotalPhys = s.totalBytes;
  status->dwAvailPhys = s.freeBytes;
  status->dwTotalPageFile = s.totalBytes;
  status->dwAvailPageFile = s.freeBytes;
  status->dwTotalVirtual = s.totalBytes;
  status->dwAvailVirtual = s.freeBytes;
}

}  // namespace host
