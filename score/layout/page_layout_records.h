// The records of a score window's page layout: a block of tagged records,
// a page record, then its lines, each line followed by its staff records
// and its column table; then the next page; and the end cell.  Positions
// are song positions; lengths and coordinates are layout units of 1/1024
// inch.  Records link to each other by byte distances; one page can hold
// more than 32 KB of records, so the links are 32 bits wide (the block is
// never stored).  Each record is read and written only through its view,
// the one place that knows its offsets.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr uint16_t kPageRecordTag = 0x8000;
inline constexpr uint16_t kLineRecordTag = 0x8010;
inline constexpr uint16_t kStaffRecordTag = 0x8020;
inline constexpr uint16_t kLayoutEndTag = 0xFFFF;
// The position of the end cell and of a column table's end entry beyond
// the music; the terminator's position.
inline constexpr int32_t kLayoutEndPosition = 0x7F000000;
inline constexpr int32_t kColumnTerminatorPosition = 0x7DD40000;

// The tag that leads every record.
inline uint16_t LayoutTagAt(host::Addr32 a) { return host::Load16(a, 0); }

// Page record: number (from 1), width, the links to the previous and next
// page (0 for the first page's back link; 0 forward while no further page
// is laid out, -1 on the last page of the piece), start and end position,
// the content height when the page began and when it was closed, and its
// top and bottom in the page view.
class PageRecordRef {
 public:
  static constexpr uint32_t kSize = 44;
  explicit PageRecordRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }
  bool Valid() const { return a_ != 0 && LayoutTagAt(a_) == kPageRecordTag; }
  // Writes the four cells' tags and clears the fields.
  void Init() const {
    for (uint32_t i = 0; i < kSize; ++i) host::Store8(a_, i, 0);
    host::Store16(a_, kTag1, kPageRecordTag);
    host::Store16(a_, kTag2, kPageRecordTag + 1);
    host::Store16(a_, kTag3, kPageRecordTag + 2);
    host::Store16(a_, kTag4, kPageRecordTag + 3);
  }
  int16_t Number() const { return host::LoadS16(a_, kNumber); }
  void SetNumber(int16_t v) const { host::Store16(a_, kNumber, static_cast<uint16_t>(v)); }
  int16_t Width() const { return host::LoadS16(a_, kWidth); }
  void SetWidth(int16_t v) const { host::Store16(a_, kWidth, static_cast<uint16_t>(v)); }
  int32_t BackLink() const { return host::LoadS32(a_, kBack); }
  void SetBackLink(int32_t v) const { host::Store32(a_, kBack, static_cast<uint32_t>(v)); }
  int32_t ForwardLink() const { return host::LoadS32(a_, kForward); }
  void SetForwardLink(int32_t v) const { host::Store32(a_, kForward, static_cast<uint32_t>(v)); }
  int32_t Start() const { return host::LoadS32(a_, kStart); }
  void SetStart(int32_t v) const { host::Store32(a_, kStart, static_cast<uint32_t>(v)); }
  int32_t End() const { return host::LoadS32(a_, kEnd); }
  void SetEnd(int32_t v) const { host::Store32(a_, kEnd, static_cast<uint32_t>(v)); }
  int32_t HeightAtStart() const { return host::LoadS32(a_, kHeightStart); }
  void SetHeightAtStart(int32_t v) const { host::Store32(a_, kHeightStart, static_cast<uint32_t>(v)); }
  int32_t HeightAtEnd() const { return host::LoadS32(a_, kHeightEnd); }
  void SetHeightAtEnd(int32_t v) const { host::Store32(a_, kHeightEnd, static_cast<uint32_t>(v)); }
  int32_t Top() const { return host::LoadS32(a_, kTop); }
  void SetTop(int32_t v) const { host::Store32(a_, kTop, static_cast<uint32_t>(v)); }
  int32_t Bottom() const { return host::LoadS32(a_, kBottom); }
  void SetBottom(int32_t v) const { host::Store32(a_, kBottom, static_cast<uint32_t>(v)); }

 private:
  static constexpr uint32_t kTag1 = 0;          // u16 0x8000
  static constexpr uint32_t kNumber = 2;        // i16
  static constexpr uint32_t kWidth = 4;         // i16
  static constexpr uint32_t kBack = 6;          // i32
  static constexpr uint32_t kForward = 10;      // i32
  static constexpr uint32_t kTag2 = 14;         // u16 0x8001
  static constexpr uint32_t kStart = 16;        // i32
  static constexpr uint32_t kEnd = 20;          // i32
  static constexpr uint32_t kTag3 = 24;         // u16 0x8002
  static constexpr uint32_t kHeightStart = 26;  // i32
  static constexpr uint32_t kHeightEnd = 30;    // i32
  static constexpr uint32_t kTag4 = 34;         // u16 0x8003
  static constexpr uint32_t kTop = 36;          // i32
  static constexpr uint32_t kBottom = 40;       // i32
  static_assert(kBottom + 4 == kSize);
  host::Addr32 a_;
};

// Line record (y values relative to the page's top): number within the
// page (from 0), the distance to its column table, the links to the
// previous line (negative when it is on the previous page, -1 for the
// first line) and to the next (the distance when it is on the same page,
// minus it when the next line starts the next page, 0 while not laid out,
// -1 for the last line of the piece), start and end position, top and
// bottom, its left edge x and the header width at its start.
class LineRecordRef {
 public:
  static constexpr uint32_t kSize = 44;
  explicit LineRecordRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }
  bool Valid() const { return a_ != 0 && LayoutTagAt(a_) == kLineRecordTag; }
  void Init() const {
    for (uint32_t i = 0; i < kSize; ++i) host::Store8(a_, i, 0);
    host::Store16(a_, kTag1, kLineRecordTag);
    host::Store16(a_, kTag2, kLineRecordTag + 1);
    host::Store16(a_, kTag3, kLineRecordTag + 2);
    host::Store16(a_, kTag4, kLineRecordTag + 3);
  }
  int16_t Number() const { return host::LoadS16(a_, kNumber); }
  void SetNumber(int16_t v) const { host::Store16(a_, kNumber, static_cast<uint16_t>(v)); }
  int16_t ColumnTableOffset() const { return host::LoadS16(a_, kColumns); }
  void SetColumnTableOffset(int16_t v) const { host::Store16(a_, kColumns, static_cast<uint16_t>(v)); }
  int32_t BackLink() const { return host::LoadS32(a_, kBack); }
  void SetBackLink(int32_t v) const { host::Store32(a_, kBack, static_cast<uint32_t>(v)); }
  int32_t ForwardLink() const { return host::LoadS32(a_, kForward); }
  void SetForwardLink(int32_t v) const { host::Store32(a_, kForward, static_cast<uint32_t>(v)); }
  int32_t Start() const { return host::LoadS32(a_, kStart); }
  void SetStart(int32_t v) const { host::Store32(a_, kStart, static_cast<uint32_t>(v)); }
  int32_t End() const { return host::LoadS32(a_, kEnd); }
  void SetEnd(int32_t v) const { host::Store32(a_, kEnd, static_cast<uint32_t>(v)); }
  int32_t Top() const { return host::LoadS32(a_, kTop); }
  void SetTop(int32_t v) const { host::Store32(a_, kTop, static_cast<uint32_t>(v)); }
  int32_t Bottom() const { return host::LoadS32(a_, kBottom); }
  void SetBottom(int32_t v) const { host::Store32(a_, kBottom, static_cast<uint32_t>(v)); }
  int32_t X() const { return host::LoadS32(a_, kX); }
  void SetX(int32_t v) const { host::Store32(a_, kX, static_cast<uint32_t>(v)); }
  int32_t HeaderWidth() const { return host::LoadS32(a_, kHeader); }
  void SetHeaderWidth(int32_t v) const { host::Store32(a_, kHeader, static_cast<uint32_t>(v)); }
  // The first staff record (right after the line's four cells) and the
  // column table.
  host::Addr32 FirstStaffRecord() const { return a_ + kSize; }
  host::Addr32 ColumnTable() const { return a_ + static_cast<uint32_t>(ColumnTableOffset()); }

 private:
  static constexpr uint32_t kTag1 = 0;     // u16 0x8010
  static constexpr uint32_t kNumber = 2;   // i16
  static constexpr uint32_t kColumns = 4;  // i16
  static constexpr uint32_t kBack = 6;     // i32
  static constexpr uint32_t kForward = 10; // i32
  static constexpr uint32_t kTag2 = 14;    // u16 0x8011
  static constexpr uint32_t kStart = 16;   // i32
  static constexpr uint32_t kEnd = 20;     // i32
  static constexpr uint32_t kTag3 = 24;    // u16 0x8012
  static constexpr uint32_t kTop = 26;     // i32
  static constexpr uint32_t kBottom = 30;  // i32
  static constexpr uint32_t kTag4 = 34;    // u16 0x8013
  static constexpr uint32_t kX = 36;       // i32
  static constexpr uint32_t kHeader = 40;  // i32
  static_assert(kHeader + 4 == kSize);
  host::Addr32 a_;
};

// Join flags of a staff record: the bar lines reach up to the stave above
// (0x10); the stave lies inside the bracket (0x40) and the connecting bar
// line (0x08) of the staves above.  Group flags: the shape drawn at this
// stave, reaching up over the records whose join flags carry its bit.
inline constexpr uint8_t kStaffJoinBarLines = 0x10;
inline constexpr uint8_t kStaffJoinBracket = 0x40;
inline constexpr uint8_t kStaffJoinBrace = 0x20;
inline constexpr uint8_t kStaffJoinConnecting = 0x08;

// Staff record, one per stave of a line, top to bottom: the stave's top
// line y (page-relative), staff number, present flag (1 when the stave
// took part in the line from its start), its first staff line in the
// window's staff list, join and group flags, space above and below.
class StaffRecordRef {
 public:
  static constexpr uint32_t kSize = 20;
  explicit StaffRecordRef(host::Addr32 a) : a_(a) {}
  host::Addr32 Address() const { return a_; }
  bool Valid() const { return a_ != 0 && LayoutTagAt(a_) == kStaffRecordTag; }
  StaffRecordRef Next() const { return StaffRecordRef(a_ + kSize); }
  void Init() const {
    for (uint32_t i = 0; i < kSize; ++i) host::Store8(a_, i, 0);
    host::Store16(a_, kTag1, kStaffRecordTag);
    host::Store16(a_, kTag2, kStaffRecordTag + 1);
  }
  int32_t Y() const { return host::LoadS32(a_, kY); }
  void SetY(int32_t v) const { host::Store32(a_, kY, static_cast<uint32_t>(v)); }
  int16_t StaffNumber() const { return host::LoadS16(a_, kStaffNumber); }
  void SetStaffNumber(int16_t v) const { host::Store16(a_, kStaffNumber, static_cast<uint16_t>(v)); }
  int16_t Present() const { return host::LoadS16(a_, kPresent); }
  void SetPresent(int16_t v) const { host::Store16(a_, kPresent, static_cast<uint16_t>(v)); }
  int16_t StaffLine() const { return host::LoadS16(a_, kStaffLine); }
  void SetStaffLine(int16_t v) const { host::Store16(a_, kStaffLine, static_cast<uint16_t>(v)); }
  uint8_t JoinFlags() const { return host::Load8(a_, kJoin); }
  void SetJoinFlags(uint8_t v) const { host::Store8(a_, kJoin, v); }
  uint8_t GroupFlags() const { return host::Load8(a_, kGroup); }
  void SetGroupFlags(uint8_t v) const { host::Store8(a_, kGroup, v); }
  int16_t SpaceAbove() const { return host::LoadS16(a_, kAbove); }
  void SetSpaceAbove(int16_t v) const { host::Store16(a_, kAbove, static_cast<uint16_t>(v)); }
  int16_t SpaceBelow() const { return host::LoadS16(a_, kBelow); }
  void SetSpaceBelow(int16_t v) const { host::Store16(a_, kBelow, static_cast<uint16_t>(v)); }

 private:
  static constexpr uint32_t kTag1 = 0;         // u16 0x8020
  static constexpr uint32_t kY = 2;            // i32
  static constexpr uint32_t kStaffNumber = 6;  // i16
  static constexpr uint32_t kPresent = 8;      // i16
  static constexpr uint32_t kTag2 = 10;        // u16 0x8021
  static constexpr uint32_t kStaffLine = 12;   // i16
  static constexpr uint32_t kJoin = 14;        // u8
  static constexpr uint32_t kGroup = 15;       // u8
  static constexpr uint32_t kAbove = 16;       // i16
  static constexpr uint32_t kBelow = 18;       // i16
  static_assert(kBelow + 2 == kSize);
  host::Addr32 a_;
};

// The end cell: its tag and the position 0x7F000000 (10 bytes).
class LayoutEndCellRef {
 public:
  static constexpr uint32_t kSize = 10;
  explicit LayoutEndCellRef(host::Addr32 a) : a_(a) {}
  void Write() const {
    for (uint32_t i = 0; i < kSize; ++i) host::Store8(a_, i, 0);
    host::Store16(a_, 0, kLayoutEndTag);
    host::Store32(a_, 2, static_cast<uint32_t>(kLayoutEndPosition));
  }
  int32_t Position() const { return host::LoadS32(a_, 2); }

 private:
  host::Addr32 a_;
};

}  // namespace orvandel
