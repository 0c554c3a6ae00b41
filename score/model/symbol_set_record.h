// The view of a symbol-set block in the 32-bit space: its header, group
// table and glyph pointer array (see tools/symbolgen/symbol_blocks.h).
// Every field is a little-endian word at an even or odd offset, so it is
// read through the field helpers.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

class SymbolSetRef {
 public:
  explicit SymbolSetRef(host::Addr32 block) : a_(block) {}
  host::Addr32 Address() const { return a_; }
  int16_t DesignSize() const { return host::LoadS16(a_, kDesignSizeAt); }
  int16_t GroupCount() const { return host::LoadS16(a_, kGroupCountAt); }
  host::Addr32 IndexPointer() const { return host::Load32(a_, kIndexPointerAt); }
  void SetIndexPointer(host::Addr32 v) const { host::Store32(a_, kIndexPointerAt, v); }
  // The group table: entry g (0 .. group count) is the address of group g's
  // first slot.
  host::Addr32 GroupTable() const { return a_ + kGroupTableAt; }
  host::Addr32 GroupStart(int g) const { return host::Load32(GroupTable() + 4u * static_cast<uint32_t>(g)); }
  void SetGroupStart(int g, host::Addr32 slot) const {
    host::Store32(GroupTable(), 4u * static_cast<uint32_t>(g), slot);
  }
  // The glyph pointer array follows the group table.
  host::Addr32 PointerArray() const {
    return GroupTable() + 4u * (static_cast<uint32_t>(GroupCount() > 0 ? GroupCount() : 0) + 1u);
  }
  // A 16-bit word of the stream, a slot of the pointer array.
  static int16_t Word(host::Addr32 at) { return host::LoadS16(at); }
  static host::Addr32 Slot(host::Addr32 slot) { return host::Load32(slot); }
  static void SetSlot(host::Addr32 slot, host::Addr32 record) { host::Store32(slot, 0, record); }
  // The glyph record at an address: its size in bytes (12 + 2 x rows x
  // words; 0 when rows or words are not positive).
  static uint32_t RecordSize(host::Addr32 record);

 private:
  static constexpr uint32_t kDesignSizeAt = 0;    // u16
  static constexpr uint32_t kGroupCountAt = 2;    // u16
  static constexpr uint32_t kIndexPointerAt = 6;  // u32 (after the reserved u16)
  static constexpr uint32_t kGroupTableAt = 10;   // (G + 1) x u32
  host::Addr32 a_;
};

inline uint32_t SymbolSetRef::RecordSize(host::Addr32 record) {
  int32_t rows = host::LoadS16(record);
  int32_t words = host::LoadS32(record + 2);
  if (rows <= 0 || words <= 0 || words > 0x4000) return 0;
  return 12u + 2u * static_cast<uint32_t>(rows) * static_cast<uint32_t>(words);
}

}  // namespace orvandel
