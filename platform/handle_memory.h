// Handle memory: relocatable blocks reached through a fixed 14-byte record
// (platform/handle_record.h), so a block may move when it grows while every
// holder keeps the same handle.
//
// Records and blocks live in the 32-bit address space: a Handle is the
// Addr32 of its record, and the data pointer it holds is an Addr32 too.
// Every call leaves its result in MemError().
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/handle_record.h"

namespace orvandel {

using Handle = host::Addr32;  // address of the HandleRecord; 0 is none
using Ptr32 = host::Addr32;   // an address in the 32-bit space; 0 is none

inline constexpr int16_t ERR_NO_MEMORY = -108;
inline constexpr int16_t ERR_BAD_HANDLE = -109;

// The reserve kept free when a block grows.
inline constexpr uint32_t kMemoryReserve = 33000;

// Basic calls.
void InitMemory();
void AddHandleRecords();
Handle NewHandle(uint32_t size);
Handle NewHandleClear(uint32_t size);
void DisposeHandle(Handle h);
uint32_t GetHandleSize(Handle h);
void SetHandleSize(Handle h, uint32_t size);
Ptr32 ReallocEmptyHandle(Handle h, uint32_t size);
Handle HLock(Handle h);
Handle HUnlock(Handle h);
uint8_t GetHandleState(Handle h);
Handle HSetState(Handle h, uint8_t flags);
void ClearMemError(Handle ignored = 0);
int16_t MemError();
Ptr32 AllocBlock(uint32_t bytes);
Ptr32 AllocBlockClear(uint32_t bytes);
Ptr32 ResizeBlock(Ptr32 block, uint32_t bytes);
void FreeBlock(Ptr32 block);
uint32_t FreeMemory();
uint32_t MaxMem(uint32_t* growth);
void FreeAndContiguous(uint32_t* total, uint32_t* contiguous);
Ptr32 ZoneStart();
Ptr32 ZoneEnd();

// Whether `h` names a live handle record.
bool IsValidHandle(Handle h);
// The data pointer of a handle (0 for none or an empty handle).  Stale after
// any resize of an unlocked handle.
Ptr32 HandleData(Handle h);
// Host pointer to a handle's data, for byte access (null when empty).
uint8_t* HandleBytes(Handle h);

// Wrappers.
Handle NewLockedHandleClear(uint32_t size);
Ptr32 NewLockedBlock(uint32_t size);
Ptr32 LockHandleGetData(Handle h);
int DisposeHandleSafe(Handle h);
void DisposeHandleVar(Handle* variable);
int IsHandleLocked(Handle h);
int LockHandleIfUnlocked(Handle h);
int UnlockHandleIfLocked(Handle h);
uint32_t QueryHandleSize(Handle h);
bool IsHandleEmpty(Handle h);
Ptr32 LockHandleData(Handle h);
bool HasMemoryReserve(uint32_t bytes);
int SetHandleSizeChecked(Handle h, uint32_t size);
uint32_t GrowHandle(Handle* variable, uint32_t size);
void WarnNotEnoughMemory(uint32_t bytes);
void WarnNotEnoughMemoryOnce(uint32_t bytes);

// The memory warning counter: operations that want at most one warning set
// it to 1 before they start and read it afterwards to learn whether memory
// ran out.
int16_t MemoryWarningCounter();
void SetMemoryWarningCounter(int16_t value);

}  // namespace orvandel
