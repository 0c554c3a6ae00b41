// The platform's global-heap calls over the 32-bit address space.
//
// A fixed block's HGLOBAL is its Addr32.  A moveable block's HGLOBAL is a
// host handle value; GlobalLock answers its current Addr32.
#pragma once

#include "host/mem/address_space.h"
#include "host/types.h"

namespace host {

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Fixed blocks move only with GMEM_MOVEABLE; moveable blocks move unless
// they are locked and GMEM_MOVEABLE is absent.  0 on failure with the block
// unchanged (last error ERROR_NOT_ENOUGH_MEMORY).
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
DWORD GlobalSize(HGLOBAL mem);
Addr32 GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
// 0 on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL mem);

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};
// Reports the address space's figures: every value is below 2^31.
void GlobalMemoryStatus(MEMORYSTATUS* status);

}  // namespace host
