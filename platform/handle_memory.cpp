/*
 * Hands out handles by pairing a record from a free list with a heap block, and resizes, locks and
 * frees them through that record. Records are carved from larger blocks whose start addresses are
 * kept in a set, which is how a handle is checked before its record is read. The head of the free
 * list lives in the zone record inside the 32-bit space and is created on first use. Errors go to
 * one shared code that the next call overwrites, so MemError must be read right after the call it
 * concerns.
 */
#include "platform/handle_memory.h"

#include <cstring>
#include <iterator>
#include <set>

#include "host/mem.h"
#include "platform/alerts.h"

namespace orvandel {
namespace {

constexpr uint32_t kBlockHeader = 4;  // the data lies this far into its heap block
constexpr uint32_t kRecordBlockBytes = kHandleRecordSize * kHandleRecordsPerBlock;
constexpr char kNotEnoughMemory[] = "[1][Not enough memory (%).][OK]";

struct MemoryState {
  Ptr32 zone = 0;
  std::set<Ptr32> recordBlocks;  // starts of the 64-record blocks
  int16_t error = 0;
  // Starts at 1, so one warning can appear before anyone sets the counter.
  int16_t warningCounter = 1;
};

MemoryState& State() {
  static MemoryState state;
  return state;
}

int16_t SetError(int16_t code) {
  State().error = code;
  return code;
}

// The usable memory figure behind FreeMemory and the zone: the free bytes of
// the 32-bit space, always below 2^31.
uint32_t AvailableMemory() { return host::GetSpaceStatus().freeBytes; }

// Creates the zone record on the first call and answers 0 as long as that allocation fails. The
// end is an estimate taken once from the free bytes at that moment; the sum is made in 64 bits so
// it cannot wrap before it is cut to the end of the space.
Ptr32 EnsureZone() {
  MemoryState& s = State();
  if (!s.zone) {
    s.zone = host::SpaceAlloc(kZoneRecordSize, true);
    if (s.zone) {
      // The zone record: free-list head, a reserved word, the zone start
      // (the record's own address) and the zone end.
      uint64_t end = uint64_t{s.zone} + AvailableMemory();
      MemoryZoneRef zone(s.zone);
      zone.SetStart(s.zone);
      zone.SetEnd(static_cast<uint32_t>(end < host::kSpaceEnd ? end : host::kSpaceEnd));
    }
  }
  return s.zone;
}

// 0 means either an empty list or no zone record, and callers treat both as having no record to
// give.
Ptr32 FreeHead() { return EnsureZone() ? MemoryZoneRef(State().zone).FreeHead() : 0; }
void SetFreeHead(Ptr32 record) {
  if (EnsureZone()) MemoryZoneRef(State().zone).SetFreeHead(record);
}

// Needs a handle with data: for an empty one the subtraction would wrap below zero.
Ptr32 BlockOf(Handle h) { return HandleRecordRef(h).Data() - kBlockHeader; }

void SetFields(Handle h, Ptr32 data, uint32_t size) {
  HandleRecordRef record(h);
  record.SetData(data);
  record.SetSize(size);
}

// Heap blocks are size + 4 bytes; sizes that cannot be had are refused.
bool FitsSpace(uint32_t size) { return size <= host::kSpaceEnd - host::kSpaceStart - kBlockHeader; }

// Resizes the heap block behind a handle that has one.
void ResizeHandleBlock(Handle h, uint32_t size) {
  SetError(0);
  if (size == HandleRecordRef(h).Size()) return;
  if (!FitsSpace(size)) {
    SetError(ERR_NO_MEMORY);
    return;
  }
  Ptr32 block = BlockOf(h);
  bool locked = HandleRecordRef(h).Locked();
  // A locked block may only change size where it stands, since its holder keeps pointers into it;
  // an unlocked one may move. On failure the record keeps its old pointer and size.
  Ptr32 now = locked ? (host::SpaceResizeInPlace(block, size + kBlockHeader) ? block : 0)
                     : host::SpaceRealloc(block, size + kBlockHeader);
  if (!now) {
    SetError(ERR_NO_MEMORY);
    return;
  }
  SetFields(h, now + kBlockHeader, size);
}

Handle MakeHandle(uint32_t size, bool zero) {
  if (!FitsSpace(size)) {
    SetError(ERR_NO_MEMORY);
    return 0;
  }
  // An empty list is refilled with a whole block of records, then looked at again, because the
  // refill itself can fail.
  if (!FreeHead()) {
    AddHandleRecords();
    if (!FreeHead()) {
      SetError(ERR_NO_MEMORY);
      return 0;
    }
  }
  Ptr32 block = host::SpaceAlloc(size + kBlockHeader, zero);
  if (!block) {
    SetError(ERR_NO_MEMORY);
    return 0;
  }
  // The record is unlinked only now that the heap block exists, so a failed allocation leaves the
  // free list as it was. A size of 0 still gets a 4-byte block and therefore a data pointer,
  // unlike an empty handle.
  Handle h = FreeHead();
  HandleRecordRef record(h);
  SetFreeHead(record.NextFree());
  record.SetNextFree(0);
  record.SetMarker(kHandleMarkerInUse);
  record.SetFlags(kHandleAllocated);
  SetFields(h, block + kBlockHeader, size);
  SetError(0);
  return h;
}

}  // namespace

// Finds the last record block starting at or below the address, then asks that the offset lie
// inside it and on a record boundary. With 14-byte records and a block at 0x1000, 0x100E (offset
// 14) passes and 0x1010 (offset 16) does not. Only then is the record's memory read for its in-use
// mark.
bool IsValidHandle(Handle h) {
  if (h == 0) return false;
  const auto& blocks = State().recordBlocks;
  auto it = blocks.upper_bound(h);
  if (it == blocks.begin()) return false;
  Ptr32 start = *std::prev(it);
  if (h - start >= kRecordBlockBytes || (h - start) % kHandleRecordSize != 0) return false;
  return HandleRecordRef(h).InUse();
}

void InitMemory() {
  MemoryState& s = State();
  if (!EnsureZone() || AvailableMemory() / 2 == 0) {
    SetError(ERR_NO_MEMORY);
    return;
  }
  SetFreeHead(0);
  MemoryZoneRef(s.zone).SetReserved(0);
  AddHandleRecords();
}

void AddHandleRecords() {
  if (!EnsureZone()) {
    SetError(ERR_NO_MEMORY);
    return;
  }
  Ptr32 block = host::SpaceAlloc(kRecordBlockBytes, true);
  if (!block) {
    SetError(ERR_NO_MEMORY);
    return;
  }
  // Without this entry IsValidHandle would refuse every handle made from the block.
  State().recordBlocks.insert(block);
  // Chain the new records in front of the free list, first record first.
  Ptr32 next = FreeHead();
  // Counting down links each record to the one above it and the last one to the old head, so
  // handles are given out in rising address order.
  for (uint32_t i = kHandleRecordsPerBlock; i-- > 0;) {
    Ptr32 record = block + i * kHandleRecordSize;
    HandleRecordRef(record).SetNextFree(next);
    next = record;
  }
  SetFreeHead(next);
  SetError(0);
}

Handle NewHandle(uint32_t size) { return MakeHandle(size, false); }
Handle NewHandleClear(uint32_t size) { return MakeHandle(size, true); }

// An invalid handle is ignored with the error left at 0, so disposing the same handle twice in a
// row does no harm to the list.
void DisposeHandle(Handle h) {
  SetError(0);
  if (!IsValidHandle(h)) return;
  HandleRecordRef record(h);
  // The heap block must be freed before the fields are cleared, as its start is worked out from
  // the data pointer.
  if (record.Data()) host::SpaceFree(BlockOf(h));
  SetFields(h, 0, 0);
  record.SetFlags(0);
  record.SetMarker(0);
  record.SetNextFree(FreeHead());
  // The record becomes the head, so the next new handle gets this same address. Copies of the old
  // handle must be dropped by then.
  SetFreeHead(h);
}

uint32_t GetHandleSize(Handle h) {
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return 0;
  }
  SetError(0);
  return HandleRecordRef(h).Size();
}

void SetHandleSize(Handle h, uint32_t size) {
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return;
  }
  // A handle without data has no heap block to resize, so it gets a fresh one.
  if (!HandleRecordRef(h).Data()) {
    ReallocEmptyHandle(h, size);
    return;
  }
  ResizeHandleBlock(h, size);
}

Ptr32 ReallocEmptyHandle(Handle h, uint32_t size) {
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return 0;
  }
  if (HandleRecordRef(h).Data()) {
    ResizeHandleBlock(h, size);
    return MemError() ? 0 : HandleRecordRef(h).Data();
  }
  // The new block is not zeroed. If it cannot be had, the handle stays valid and empty.
  Ptr32 block = FitsSpace(size) ? host::SpaceAlloc(size + kBlockHeader, false) : 0;
  if (!block) {
    SetError(ERR_NO_MEMORY);
    return 0;
  }
  SetFields(h, block + kBlockHeader, size);
  SetError(0);
  return block + kBlockHeader;
}

Handle HLock(Handle h) {
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return h;
  }
  HandleRecordRef(h).SetLocked(true);
  SetError(0);
  return h;
}

Handle HUnlock(Handle h) {
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return h;
  }
  HandleRecordRef(h).SetLocked(false);
  SetError(0);
  return h;
}

uint8_t GetHandleState(Handle h) {
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return 0;
  }
  SetError(0);
  return HandleRecordRef(h).Flags();
}

// Replaces the whole flag byte, lock bit included, so a value saved from GetHandleState puts back
// the earlier lock state.
Handle HSetState(Handle h, uint8_t flags) {
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return h;
  }
  HandleRecordRef(h).SetFlags(flags);
  SetError(0);
  return h;
}

void ClearMemError(Handle) { SetError(0); }
int16_t MemError() { return State().error; }

// These plain blocks have no record and no 4-byte header; the address is the heap block itself and
// goes back through FreeBlock, not DisposeHandle.
Ptr32 AllocBlock(uint32_t bytes) {
  Ptr32 p = host::SpaceAlloc(bytes, false);
  SetError(p ? 0 : ERR_NO_MEMORY);
  return p;
}

Ptr32 AllocBlockClear(uint32_t bytes) {
  Ptr32 p = host::SpaceAlloc(bytes, true);
  SetError(p ? 0 : ERR_NO_MEMORY);
  return p;
}

// Never moves the block, so pointers to it stay good; 0 means the requested size was not available
// in place.
Ptr32 ResizeBlock(Ptr32 block, uint32_t bytes) {
  bool ok = host::SpaceResizeInPlace(block, bytes);
  SetError(ok ? 0 : ERR_NO_MEMORY);
  return ok ? block : 0;
}

void FreeBlock(Ptr32 block) { host::SpaceFree(block); }

uint32_t FreeMemory() { return AvailableMemory(); }

uint32_t MaxMem(uint32_t* growth) {
  if (growth) *growth = 0;
  return AvailableMemory();
}

void FreeAndContiguous(uint32_t* total, uint32_t* contiguous) {
  host::SpaceStatus s = host::GetSpaceStatus();
  if (total) *total = s.freeBytes;
  if (contiguous) *contiguous = s.largestFree;
}

Ptr32 ZoneStart() { return EnsureZone() ? MemoryZoneRef(State().zone).Start() : 0; }
Ptr32 ZoneEnd() { return EnsureZone() ? MemoryZoneRef(State().zone).End() : 0; }

Ptr32 HandleData(Handle h) { return IsValidHandle(h) ? HandleRecordRef(h).Data() : 0; }
uint8_t* HandleBytes(Handle h) { return host::HostPtr(HandleData(h)); }

// ---- Wrappers ----

Handle NewLockedHandleClear(uint32_t size) {
  Handle h = NewHandleClear(size);
  if (!h) return 0;
  ClearMemError();
  return HLock(h);
}

// The handle is not passed back, and the address lies 4 bytes into its heap block.
Ptr32 NewLockedBlock(uint32_t size) {
  Handle h = NewLockedHandleClear(size);
  return h ? HandleRecordRef(h).Data() : 0;
}

Ptr32 LockHandleGetData(Handle h) {
  if (!h) return 0;
  HLock(h);
  return MemError() ? 0 : HandleRecordRef(h).Data();
}

int DisposeHandleSafe(Handle h) {
  if (h) DisposeHandle(h);
  return 0;
}

void DisposeHandleVar(Handle* variable) {
  if (!variable) return;
  if (*variable) DisposeHandle(*variable);
  *variable = 0;
}

int IsHandleLocked(Handle h) { return (GetHandleState(h) & kHandleLocked) ? 1 : 0; }

// Answers the earlier state: 1 when it was locked already, 0 when this call had to lock it. A
// caller that unlocks only after a 0 leaves an outer lock alone.
int LockHandleIfUnlocked(Handle h) {
  if (IsHandleLocked(h)) return 1;
  HLock(h);
  return 0;
}

int UnlockHandleIfLocked(Handle h) {
  if (!IsHandleLocked(h)) return 0;
  HUnlock(h);
  return 1;
}

uint32_t QueryHandleSize(Handle h) { return GetHandleSize(h); }

bool IsHandleEmpty(Handle h) { return !IsValidHandle(h) || HandleRecordRef(h).Data() == 0; }

Ptr32 LockHandleData(Handle h) {
  ClearMemError();
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return 0;
  }
  HLock(h);
  return HandleRecordRef(h).Data();
}

// Compares with the largest single free piece, not the total, as a block must be contiguous. For
// 1000 bytes that piece must exceed 34000.
bool HasMemoryReserve(uint32_t bytes) {
  uint32_t total = 0, contiguous = 0;
  FreeAndContiguous(&total, &contiguous);
  return uint64_t{bytes} + kMemoryReserve < contiguous;
}

// Resizes to size + reserve and settles on size, or back on the old size
// when the reserve could not be had.  A locked handle is resized in place
// only: its holder keeps pointers into it.
int SetHandleSizeChecked(Handle h, uint32_t size) {
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return 0;
  }
  uint32_t old = HandleRecordRef(h).Size();
  bool ok = uint64_t{size} + kMemoryReserve <= UINT32_MAX;
  if (ok) {
    // Growing to 10000 bytes first asks for 43000 and then shrinks to 10000, which proves the
    // reserve was there.
    SetHandleSize(h, size + kMemoryReserve);
    ok = MemError() == 0;
  }
  SetHandleSize(h, ok ? size : old);
  // The call that restores the old size resets the error, so the failure has to be recorded again.
  if (!ok) SetError(ERR_NO_MEMORY);
  return ok ? 1 : 0;
}

// Answers the size now usable, or 0 on failure, and never shrinks: a 500-byte handle asked for 200
// stays and answers 500. A null handle in the variable is replaced by a new zeroed one, stored
// only on success.
uint32_t GrowHandle(Handle* variable, uint32_t size) {
  if (!variable) return 0;
  uint64_t withReserve = uint64_t{size} + kMemoryReserve;
  // Capped so that the warning can still show a figure when the sum does not fit 32 bits.
  uint32_t tried = withReserve > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(withReserve);
  if (*variable == 0) {
    Handle h = withReserve <= UINT32_MAX ? NewHandleClear(tried) : 0;
    if (!h) {
      SetError(ERR_NO_MEMORY);
      WarnNotEnoughMemoryOnce(tried);
      return 0;
    }
    SetHandleSize(h, size);
    *variable = h;
    return size;
  }
  Handle h = *variable;
  if (!IsValidHandle(h)) {
    SetError(ERR_BAD_HANDLE);
    return 0;
  }
  if (!HandleRecordRef(h).Data()) {
    if (withReserve > UINT32_MAX || !ReallocEmptyHandle(h, tried)) {
      SetError(ERR_NO_MEMORY);
      WarnNotEnoughMemory(tried);
      return 0;
    }
    SetHandleSize(h, size);
    return size;
  }
  uint32_t have = HandleRecordRef(h).Size();
  if (have >= size) {
    SetError(0);
    return have;
  }
  if (!SetHandleSizeChecked(h, size)) {
    WarnNotEnoughMemoryOnce(tried);
    return 0;
  }
  return size;
}

void WarnNotEnoughMemory(uint32_t bytes) {
  MemoryState& s = State();
  if (s.warningCounter == 0) return;
  // Counted down before the alert, so a nested call while it is shown sees the new value. A
  // counter of 3 allows three warnings.
  --s.warningCounter;
  FormatAlert(1, kNotEnoughMemory, bytes);
}

void WarnNotEnoughMemoryOnce(uint32_t bytes) {
  MemoryState& s = State();
  if (s.warningCounter == 0) return;
  // Drops any remaining count to 0, so further warnings of both kinds stay silent until the
  // counter is set again.
  s.warningCounter = 0;
  FormatAlert(1, kNotEnoughMemory, bytes);
}

int16_t MemoryWarningCounter() { return State().warningCounter; }
void SetMemoryWarningCounter(int16_t value) { State().warningCounter = value; }

}  // namespace orvandel
