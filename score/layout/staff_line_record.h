// The `StaffLine` record: one stave of one shown sequence in a score
// window's staff list, 52 bytes, the list an array of them.  Read and
// written only through StaffLineRef, the one place that knows the offsets.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

// Also the stride of the list: readers divide the block's size by it to bound the line count, and
// the assertion at the end of the class ties it to the last field.
inline constexpr uint32_t kStaffLineSize = 52;

// Holds just an address, so copies refer to the same line and the setters can be const while they
// change the record. The address goes stale when the list's block moves; after growing the list,
// fetch its start again and make new references.
class StaffLineRef {
 public:
  explicit StaffLineRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }
  // Line i of a list whose first line is at `begin`.
  static StaffLineRef At(host::Addr32 begin, int i) {
    return StaffLineRef(begin + kStaffLineSize * static_cast<uint32_t>(i));
  }

  // Index, in the same list, of a line in the same row whose sequence ends where this one starts;
  // -1 when there is none.
  int16_t Previous() const { return host::LoadS16(a_, kPrevious); }
  void SetPrevious(int16_t v) const { Store16(kPrevious, v); }
  // The opposite link, set together with Previous when the following sequence is added.
  int16_t Next() const { return host::LoadS16(a_, kNext); }
  void SetNext(int16_t v) const { Store16(kNext, v); }
  void SetReserved(int16_t v) const { Store16(kReserved, v); }
  int16_t Reserved() const { return host::LoadS16(a_, kReserved); }
  // Distances from the line's Y; where several lines share a row, the row layout takes the largest
  // of each.
  int16_t SpaceAbove() const { return host::LoadS16(a_, kSpaceAbove); }
  void SetSpaceAbove(int16_t v) const { Store16(kSpaceAbove, v); }
  int16_t SpaceBelow() const { return host::LoadS16(a_, kSpaceBelow); }
  void SetSpaceBelow(int16_t v) const { Store16(kSpaceBelow, v); }
  uint32_t LayoutCursor() const { return host::Load32(a_, kLayoutCursor); }
  void SetLayoutCursor(uint32_t v) const { host::Store32(a_, kLayoutCursor, v); }
  int16_t SignatureWidth() const { return host::LoadS16(a_, kSignatureWidth); }
  void SetSignatureWidth(int16_t v) const { Store16(kSignatureWidth, v); }
  int16_t PendingSpaceAfter() const { return host::LoadS16(a_, kPendingSpaceAfter); }
  void SetPendingSpaceAfter(int16_t v) const { Store16(kPendingSpaceAfter, v); }
  int32_t Sequence() const { return static_cast<int32_t>(host::Load32(a_, kSequence)); }
  void SetSequence(int32_t v) const { host::Store32(a_, kSequence, static_cast<uint32_t>(v)); }
  int16_t Transposition() const { return host::LoadS16(a_, kTransposition); }
  void SetTransposition(int16_t v) const { Store16(kTransposition, v); }
  // Counts the entries of the style copy with hidden ones included, so the indices of a sequence's
  // lines can have gaps and may not start at 0.
  int8_t StaveIndex() const { return host::LoadS8(a_, kStaveIndex); }
  void SetStaveIndex(int8_t v) const { host::Store8(a_, kStaveIndex, static_cast<uint8_t>(v)); }
  // Counts the staves begun so far within the sequence, from 0; lines that share a stave carry the
  // same number.
  uint8_t StaffIndex() const { return host::Load8(a_, kStaffIndex); }
  void SetStaffIndex(uint8_t v) const { host::Store8(a_, kStaffIndex, v); }
  // Lines with equal rows get the same Y, also across sequences.
  int16_t Row() const { return host::LoadS16(a_, kRow); }
  void SetRow(int16_t v) const { Store16(kRow, v); }
  int16_t Instrument() const { return host::LoadS16(a_, kInstrument); }
  void SetInstrument(int16_t v) const { Store16(kInstrument, v); }
  int16_t Track() const { return host::LoadS16(a_, kTrack); }
  void SetTrack(int16_t v) const { Store16(kTrack, v); }
  uint8_t Key() const { return host::Load8(a_, kKey); }
  void SetKey(uint8_t v) const { host::Store8(a_, kKey, v); }
  uint8_t Clef() const { return host::Load8(a_, kClef); }
  void SetClef(uint8_t v) const { host::Store8(a_, kClef, v); }
  int16_t RestOffset() const { return host::LoadS16(a_, kRestOffset); }
  void SetRestOffset(int16_t v) const { Store16(kRestOffset, v); }
  // Rounded down to the line grid when the line is built, like the end, so that neighbouring
  // sequences can be matched by equality.
  uint32_t Start() const { return host::Load32(a_, kStart); }
  void SetStart(uint32_t v) const { host::Store32(a_, kStart, v); }
  uint32_t End() const { return host::Load32(a_, kEnd); }
  void SetEnd(uint32_t v) const { host::Store32(a_, kEnd, v); }
  // 0 from the build until LayoutStaffRows places the rows.
  int32_t Y() const { return static_cast<int32_t>(host::Load32(a_, kY)); }
  void SetY(int32_t v) const { host::Store32(a_, kY, static_cast<uint32_t>(v)); }

 private:
  // The cast keeps the bit pattern: -1 is stored as 0xFFFF and LoadS16 reads it back as -1.
  void Store16(uint32_t off, int16_t v) const { host::Store16(a_, off, static_cast<uint16_t>(v)); }

  // The 32-bit fields at 10, 18 and 50 minus 2 follow the packed record, not natural alignment: 10
  // and 18 are no multiples of 4, so a plain struct would normally be padded differently.
  static constexpr uint32_t kPrevious = 0;            // i16
  static constexpr uint32_t kNext = 2;                // i16
  static constexpr uint32_t kReserved = 4;            // i16
  static constexpr uint32_t kSpaceAbove = 6;          // i16
  static constexpr uint32_t kSpaceBelow = 8;          // i16
  static constexpr uint32_t kLayoutCursor = 10;       // u32
  static constexpr uint32_t kSignatureWidth = 14;     // i16
  static constexpr uint32_t kPendingSpaceAfter = 16;  // i16
  static constexpr uint32_t kSequence = 18;           // i32
  static constexpr uint32_t kTransposition = 26;      // i16 (22: reserved u32)
  static constexpr uint32_t kStaveIndex = 28;         // i8
  static constexpr uint32_t kStaffIndex = 29;         // u8
  static constexpr uint32_t kRow = 30;                // i16
  static constexpr uint32_t kInstrument = 32;         // i16
  static constexpr uint32_t kTrack = 34;              // i16
  static constexpr uint32_t kKey = 36;                // u8
  static constexpr uint32_t kClef = 37;               // u8
  static constexpr uint32_t kRestOffset = 38;         // i16
  static constexpr uint32_t kStart = 40;              // u32
  static constexpr uint32_t kEnd = 44;                // u32
  static constexpr uint32_t kY = 48;                  // i32
  // Fails the build if the last field no longer ends exactly at the record size, 48 + 4 = 52.
  static_assert(kY + 4 == kStaffLineSize);

  host::Addr32 a_;
};

}  // namespace orvandel
