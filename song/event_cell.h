// The view of one 6-byte event cell.
//
// Cell layout (little-endian): +0 a 32-bit word of status (bits 0-7),
// position (bits 8-30) and continuation bit 31, then +4 a 16-bit data word
// (data byte 2 in bits 0-7, data byte 1 in bits 8-14, bit 15 selected).  A
// continuation cell of a multi-cell event keeps bit 31 of its word set; an
// attribute cell names its kind in byte 3.
//
// `EventCellRef` views a cell at a 32-bit address (a cell in song memory),
// `EventCellImageRef` a cell in a host buffer (the cell images that copies
// and pastes build), `EventCellConstImageRef` one that is only read.  They are the only code that knows the cell's offsets.
// A view holds an address: it is invalid after any call that may move
// memory (`ins`, an insertion or deletion of events); keep offsets across
// such calls.  All accessors are inline and never allocate, so engine
// threads may use them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "host/mem/bytes.h"
#include "song/song_layout.h"

namespace orvandel {


inline constexpr uint32_t kContinuationBit = 0x80000000u;
inline constexpr uint16_t kSelectedBit = 0x8000u;

// The word and data a deleted event keeps: status and continuation bit
// cleared, data 0x7F7F.
inline constexpr uint32_t kDeletedWordMask = ~0x800000FFu;
inline constexpr uint16_t kDeletedData = 0x7F7Fu;

template <class P>
class BasicEventCellRef {
 public:
  explicit BasicEventCellRef(P cell) : p_(cell) {}
  P Address() const { return p_; }
  explicit operator bool() const { return p_ != P{}; }

  uint32_t Word() const { return host::Load32(At(kCellWord)); }
  void SetWord(uint32_t word) const { host::Store32(At(kCellWord), word); }
  uint8_t Status() const { return host::Load8(At(kCellStatus)); }
  // Replaces the status byte only, keeping position and continuation bit.
  void SetStatus(uint8_t status) const { host::Store8(At(kCellStatus), status); }
  uint16_t Data() const { return host::Load16(At(kCellData)); }
  void SetData(uint16_t data) const { host::Store16(At(kCellData), data); }
  uint8_t KindByte() const { return host::Load8(At(kCellKindByte)); }
  void SetKindByte(uint8_t v) const { host::Store8(At(kCellKindByte), v); }
  // Byte k (0 .. 5) of the cell, for records packed bytewise (SysEx data,
  // Launch parameters).
  uint8_t Byte(uint32_t k) const { return host::Load8(At(k)); }
  void SetByte(uint32_t k, uint8_t v) const { host::Store8(At(k), v); }
  // The 16-bit field at byte k (0, 2 or 4) of the cell, for values packed
  // in cells (the score's attribute cells).
  uint16_t Half(uint32_t k) const { return host::Load16(At(k)); }
  void SetHalf(uint32_t k, uint16_t v) const { host::Store16(At(k), v); }

  bool Selected() const { return (Data() & kSelectedBit) != 0; }
  void SetSelected(bool selected) const {
    uint16_t data = Data();
    SetData(selected ? static_cast<uint16_t>(data | kSelectedBit) : static_cast<uint16_t>(data & ~kSelectedBit));
  }
  // Writes a whole cell.
  void Set(uint32_t word, uint16_t data) const {
    SetWord(word);
    SetData(data);
  }
  // The mark of a deleted event: status and continuation bit cleared, data
  // 0x7F7F.
  void MarkDeleted() const {
    SetWord(Word() & kDeletedWordMask);
    SetData(kDeletedData);
  }

  // The cell k cells further on.
  BasicEventCellRef Next(uint32_t k = 1) const { return BasicEventCellRef(p_ + k * kEventCellSize); }

 private:
  auto At(uint32_t off) const {
    if constexpr (std::is_pointer_v<P>) {
      return p_ + off;
    } else {
      return host::HostPtr(p_ + off);
    }
  }

  // Field offsets of a cell.
  static constexpr uint32_t kCellWord = 0;      // u32
  static constexpr uint32_t kCellStatus = 0;    // byte: the low byte of the word
  static constexpr uint32_t kCellKindByte = 3;  // byte: an attribute cell's kind (bit 7 the continuation bit)
  static constexpr uint32_t kCellData = 4;      // u16
  P p_;
};

using EventCellRef = BasicEventCellRef<host::Addr32>;
using EventCellImageRef = BasicEventCellRef<uint8_t*>;
// A cell image that is only read.
using EventCellConstImageRef = BasicEventCellRef<const uint8_t*>;

}  // namespace orvandel
