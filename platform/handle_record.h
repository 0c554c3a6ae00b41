// The records of handle memory: the 14-byte `HandleRecord` every handle
// is the address of, and the 16-byte memory zone record that holds the
// free list of handle records.
//
// Both lie in the 32-bit space and are read through `HandleRecordRef` and
// `MemoryZoneRef`, the only code that knows the offsets below.  Handle
// records never move; a view stays valid while its record is not freed.
// Accessors are inline and never allocate.
#pragma once

#include <cstdint>

#include "host/mem/bytes.h"

namespace orvandel {

// ---- HandleRecord (14 bytes) ----
inline constexpr uint32_t kHandleRecordSize = 14;
inline constexpr uint32_t kHandleRecordsPerBlock = 64;
inline constexpr uint8_t kHandleAllocated = 0x01;
inline constexpr uint8_t kHandleLocked = 0x80;
inline constexpr uint8_t kHandleMarkerInUse = '{';

// ---- Memory zone record (16 bytes) ----
inline constexpr uint32_t kZoneRecordSize = 16;

// A view of one handle record.
class HandleRecordRef {
 public:
  explicit HandleRecordRef(host::Addr32 record) : a_(record) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  host::Addr32 Data() const { return host::Load32(a_, kHandleData); }
  void SetData(host::Addr32 v) const { host::Store32(a_, kHandleData, v); }
  uint32_t Size() const { return host::Load32(a_, kHandleSize); }
  void SetSize(uint32_t v) const { host::Store32(a_, kHandleSize, v); }
  host::Addr32 NextFree() const { return host::Load32(a_, kHandleNextFree); }
  void SetNextFree(host::Addr32 v) const { host::Store32(a_, kHandleNextFree, v); }
  uint8_t Flags() const { return host::Load8(a_, kHandleFlags); }
  void SetFlags(uint8_t v) const { host::Store8(a_, kHandleFlags, v); }
  uint8_t Marker() const { return host::Load8(a_, kHandleMarker); }
  void SetMarker(uint8_t v) const { host::Store8(a_, kHandleMarker, v); }

  bool Locked() const { return (Flags() & kHandleLocked) != 0; }
  void SetLocked(bool locked) const {
    SetFlags(locked ? static_cast<uint8_t>(Flags() | kHandleLocked) : static_cast<uint8_t>(Flags() & ~kHandleLocked));
  }
  // Allocated (flag bit 0) and marked '{'.
  bool InUse() const { return (Flags() & kHandleAllocated) && Marker() == kHandleMarkerInUse; }

 private:
  static constexpr uint32_t kHandleData = 0;      // 32-bit pointer: the data, 4 bytes into the heap block
  static constexpr uint32_t kHandleSize = 4;      // u32: size asked for
  static constexpr uint32_t kHandleNextFree = 8;  // 32-bit pointer: next record of the free list
  static constexpr uint32_t kHandleFlags = 12;    // byte: bit 0 allocated, bit 7 locked
  static constexpr uint32_t kHandleMarker = 13;   // byte: '{' in use, 0 free
  host::Addr32 a_;
};

// A view of the memory zone record.
class MemoryZoneRef {
 public:
  explicit MemoryZoneRef(host::Addr32 zone) : a_(zone) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  host::Addr32 FreeHead() const { return host::Load32(a_, kZoneFreeHead); }
  void SetFreeHead(host::Addr32 v) const { host::Store32(a_, kZoneFreeHead, v); }
  uint32_t Reserved() const { return host::Load32(a_, kZoneReserved); }
  void SetReserved(uint32_t v) const { host::Store32(a_, kZoneReserved, v); }
  host::Addr32 Start() const { return host::Load32(a_, kZoneStart); }
  void SetStart(host::Addr32 v) const { host::Store32(a_, kZoneStart, v); }
  host::Addr32 End() const { return host::Load32(a_, kZoneEnd); }
  void SetEnd(host::Addr32 v) const { host::Store32(a_, kZoneEnd, v); }

 private:
  static constexpr uint32_t kZoneFreeHead = 0;  // 32-bit pointer: first free handle record
  static constexpr uint32_t kZoneReserved = 4;  // u32: 0
  static constexpr uint32_t kZoneStart = 8;     // 32-bit pointer: the zone record's own address
  static constexpr uint32_t kZoneEnd = 12;      // 32-bit pointer: the end of the zone
  host::Addr32 a_;
};

}  // namespace orvandel
