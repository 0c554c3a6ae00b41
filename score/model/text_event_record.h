// The header cells of the score's text and lyric events (score meta events
// of kinds 60 and 61), read and written only through this view: the
// layout change of songs older than format 3 and the lyric mark of songs
// older than format 6.  The caller makes sure the event holds the cells
// written (four header cells for the layout, three for the mark).
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

class TextEventHeaderRef {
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
  // The lyric mark in the third cell's byte 3 (its continuation bit kept).
  void SetLyricMark() const { host::Store8(a_, 15, kLyricMark); }
  uint8_t LyricMark() const { return host::Load8(a_, 15); }

 private:
  host::Addr32 a_;
};

}  // namespace orvandel
