// The header cells of the score's text and lyric events (score meta events
// of kinds 60 and 61), read and written only through this view: their
// fields, the layout change of songs older than format 3 and the lyric
// mark of songs older than format 6.  The caller makes sure the event holds
// the cells read or written (four header cells for the fields and the
// layout, three for the mark): IsTextObject checks it for the fields.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "song/event_cells.h"

namespace orvandel {

class TextEventHeaderRef {
 private:
  static constexpr uint32_t kLineAt = 4;          // u8: bits 0-6 the line number
  static constexpr uint32_t kKindAt = 5;          // u8: kind, bit 7 selection
  static constexpr uint32_t kHorizontalAt = 6;    // i16: sixteenths of the staff space
  static constexpr uint32_t kStyleAt = 8;         // u16: style offset, bit 15 set
  static constexpr uint32_t kVerticalAt = 10;     // i16: sixteenths, up is positive
  static constexpr uint32_t kFaceMaskAt = 12;     // u8
  static constexpr uint32_t kSpecialAt = 13;      // u8: 0 an ordinary text
  static constexpr uint32_t kFaceAt = 14;         // u8
  static constexpr uint32_t kPlacementAt = 15;    // u8: bit 7 set, zone 4-6, alignment 0-2
  static constexpr uint32_t kFontRefAt = 16;      // u16: style offset, 0 none
  static constexpr uint32_t kWidthAt = 18;        // i16: layout units
  static constexpr uint32_t kPagesAt = 20;        // u8: bits 0-2
  static constexpr uint32_t kSizeChangeAt = 22;   // i16: points

 public:
  explicit TextEventHeaderRef(host::Addr32 event) : a_(event) {}
  static constexpr int kLayoutCells = 4;
  static constexpr int kMarkCells = 3;
  static constexpr uint8_t kLyricMark = 129;

  // The four-cell layout, from the cells as they stand after the new third
  // cell went in: byte 12 from byte 14, byte 13 cleared, the words at 8 and
  // 20 0x8000 (their cells' continuation bits stay set), those at 16 and 18
  // 0, and the one at 22 (byte 6 & 0x7F) - 10.
  void ApplyFourCellLayout() const {
    host::Store8(a_, 12, host::Load8(a_, 14));
    host::Store8(a_, 13, 0);
    host::Store16(a_, 8, 0x8000);
    host::Store16(a_, 20, 0x8000);
    host::Store16(a_, 16, 0);
    host::Store16(a_, 18, 0);
    host::Store16(a_, 22, static_cast<uint16_t>((host::Load8(a_, 6) & 0x7F) - 10));
  }
  // The four header cells of a new text (kind 60) or lyric (61): word 0x70
  // (position and voice come when it is placed), data bytes 0 and the kind,
  // no offsets, the style with bit 15, the special kind, no face, placement
  // 0x80 (0x81, centred, for a lyric), no font reference or width, pages 0
  // with the 0x80 of the fourth cell, no size change.
  // Zeroes `cells` cells from the header on (a new text's template).
  void ClearCells(uint32_t cells) const {
    for (uint32_t i = 0; i < cells * kEventCellSize; ++i) host::Store8(a_, i, 0);
  }
  void WriteNewHeader(uint8_t kind, uint16_t style, uint8_t special) const {
    for (uint32_t i = 0; i < kLayoutCells * kEventCellSize; ++i) host::Store8(a_, i, 0);
    host::Store8(a_, 0, 0x70);
    host::Store8(a_, kKindAt, kind);
    SetStyle(style);
    host::Store8(a_, kSpecialAt, special);
    host::Store8(a_, kPlacementAt, kind == 61 ? 0x81 : 0x80);
    host::Store8(a_, kPagesAt + 1, 0x80);
  }

  // The lyric mark in the third cell's byte 3 (its continuation bit kept).
  void SetLyricMark() const { host::Store8(a_, 15, kLyricMark); }
  uint8_t LyricMark() const { return host::Load8(a_, 15); }

  // A text or lyric whose four header cells lie inside the span, the last
  // three of them continuation cells.
  static bool IsTextObject(const CellSpan& span, host::Addr32 event) {
    if (!span.Holds(event) || IsContinuationWord(CellWord(event)) || (CellStatus(event) & 0xF0) != 0x70) return false;
    uint8_t kind = Data1OfWord(CellData(event));
    if (kind != 60 && kind != 61) return false;
    for (uint32_t k = 1; k < kLayoutCells; ++k) {
      host::Addr32 cell = event + k * kEventCellSize;
      if (!span.Holds(cell) || !IsContinuationWord(CellWord(cell))) return false;
    }
    return true;
  }

  uint8_t Kind() const { return host::Load8(a_, kKindAt) & 0x7F; }
  uint8_t LineNumber() const { return host::Load8(a_, kLineAt) & 0x7F; }
  int16_t HorizontalOffset() const { return host::LoadS16(a_, kHorizontalAt); }
  void SetHorizontalOffset(int16_t v) const { host::Store16(a_, kHorizontalAt, static_cast<uint16_t>(v)); }
  // The style offset without bit 15; the setter keeps bit 15 set.
  uint16_t Style() const { return host::Load16(a_, kStyleAt) & 0x7FFF; }
  void SetStyle(uint16_t v) const { host::Store16(a_, kStyleAt, static_cast<uint16_t>(0x8000 | (v & 0x7FFF))); }
  int16_t VerticalOffset() const { return host::LoadS16(a_, kVerticalAt); }
  uint8_t FaceMask() const { return host::Load8(a_, kFaceMaskAt); }
  void SetFaceMask(uint8_t v) const { host::Store8(a_, kFaceMaskAt, v); }
  uint8_t SpecialKind() const { return host::Load8(a_, kSpecialAt); }
  void SetSpecialKind(uint8_t v) const { host::Store8(a_, kSpecialAt, v); }
  uint8_t Face() const { return host::Load8(a_, kFaceAt); }
  void SetFace(uint8_t v) const { host::Store8(a_, kFaceAt, v); }
  uint8_t Alignment() const { return host::Load8(a_, kPlacementAt) & 0x07; }
  uint8_t Zone() const { return (host::Load8(a_, kPlacementAt) >> 4) & 0x07; }
  uint16_t FontReference() const { return host::Load16(a_, kFontRefAt); }
  void SetFontReference(uint16_t v) const { host::Store16(a_, kFontRefAt, v); }
  int16_t MeasuredWidth() const { return host::LoadS16(a_, kWidthAt); }
  void SetMeasuredWidth(int16_t v) const { host::Store16(a_, kWidthAt, static_cast<uint16_t>(v)); }
  uint8_t Pages() const { return host::Load8(a_, kPagesAt) & 0x07; }
  int16_t SizeChange() const { return host::LoadS16(a_, kSizeChangeAt); }
  void SetSizeChange(int16_t v) const { host::Store16(a_, kSizeChangeAt, static_cast<uint16_t>(v)); }

 private:
  host::Addr32 a_;
};

}  // namespace orvandel
