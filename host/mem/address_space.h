// The process-wide 32-bit address space.  Every handle's data, every song
// block and every image the program writes byte for byte lives here, so that
// addresses stored inside song memory are 32-bit values (Addr32).
//
// Addresses run from 0x00010000 to below 0x80000000; 0 is none.  Sizes and
// differences always fit a signed 32-bit value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

using Addr32 = uint32_t;

inline constexpr Addr32 kSpaceStart = 0x00010000u;
inline constexpr Addr32 kSpaceEnd = 0x80000000u;

namespace detail {
// The host address of the space's byte 0.  The space is reserved before
// main (and before any other static initialiser of the program) and never
// moves, so this is set before any thread starts and never changes.
extern uint8_t* spaceBase;
// Null, out of line: an address outside the space has no host pointer.
[[gnu::cold]] uint8_t* NoHostPtr();
}  // namespace detail

// Host pointer for an address (null for 0 or an address outside the space).
inline uint8_t* HostPtr(Addr32 addr) {
  if (addr - kSpaceStart >= kSpaceEnd - kSpaceStart) [[unlikely]] return detail::NoHostPtr();
  return detail::spaceBase + addr;
}
// The host pointer of a field address, without the range check: one add.
// The reservation covers every 32-bit value and only the space itself is
// accessible, so a bad address (0, a small number, a damaged pointer) faults
// at once instead of reaching other memory.  The field helpers of
// host/mem/bytes.h use it; code that takes an address from outside input
// checks it (InSpace, the song validation) where the input enters.
inline uint8_t* FieldPtr(Addr32 addr) { return detail::spaceBase + addr; }
// Address of a host pointer into the space (0 for null or outside).
inline Addr32 ToAddr32(const void* ptr) {
  auto p = reinterpret_cast<uintptr_t>(ptr);
  auto b = reinterpret_cast<uintptr_t>(detail::spaceBase);
  if (p - b - kSpaceStart >= kSpaceEnd - kSpaceStart) return 0;
  return static_cast<Addr32>(p - b);
}
// Whether [addr, addr + length) lies inside the space.
bool InSpace(Addr32 addr, uint32_t length);

// The allocator over the space.  Blocks are 16-byte aligned; the size kept
// for a block is the size asked for.
Addr32 SpaceAlloc(uint32_t size, bool zeroFill = false);
// Grows or shrinks a block without moving it; false (block unchanged) when
// the space after it is not free.
bool SpaceResizeInPlace(Addr32 block, uint32_t size);
// Resizes a block, in place when possible, else by moving it (contents up to
// the smaller size are kept).  0 on failure, the old block unchanged.
Addr32 SpaceRealloc(Addr32 block, uint32_t size);
void SpaceFree(Addr32 block);
// The size asked for, or 0 when `block` is not the start of a live block.
uint32_t SpaceBlockSize(Addr32 block);
bool SpaceIsBlock(Addr32 block);

struct SpaceStatus {
  uint32_t totalBytes;     // the whole usable space
  uint32_t freeBytes;      // every free byte
  uint32_t largestFree;    // the largest contiguous free run
  uint32_t blockCount;
};
SpaceStatus GetSpaceStatus();

// Tests: lowers (or restores with 0) the end of the usable space so that
// out-of-memory paths can be reached with small blocks.  Blocks already
// beyond the new end stay valid.
void SetSpaceLimitForTesting(uint32_t usableBytes);
// Tests: sets (or restores with 0) how many bytes of freed pages stay
// resident before further freed runs go back to the system.
void SetRetainedBoundForTesting(uint64_t bytes);

}  // namespace host
