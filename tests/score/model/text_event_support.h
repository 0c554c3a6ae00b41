// Text and lyric events for the score's text tests: header cells with the
// fields the tests set, then the packed text cells.
#pragma once

#include <cstdint>
#include <vector>

#include "song/event_cells.h"
#include "song/event_text.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

struct TextEventSpec {
  uint8_t kind = 60;
  const char* text = "";
  uint16_t style = 0;
  uint16_t fontReference = 0;
  int16_t sizeChange = 0;
  uint8_t faceMask = 0;
  uint8_t face = 0;
  uint8_t alignment = 0;
  int16_t horizontal = 0;
};

// The cells of a text or lyric event at a position, header bytes laid out
// as the song keeps them (byte 0 is the word's low byte).
inline std::vector<Cell> TextEventCells(const TextEventSpec& s, uint32_t position = 0x100) {
  std::vector<uint8_t> bytes(24, 0);
  auto put16 = [&](size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  uint32_t w = position << 8 | 0x70;
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(w >> (8 * i));
  bytes[5] = s.kind;
  put16(6, static_cast<uint16_t>(s.horizontal));
  put16(8, static_cast<uint16_t>(0x8000 | s.style));
  bytes[12] = s.faceMask;
  bytes[14] = s.face;
  bytes[15] = static_cast<uint8_t>(0x80 | s.alignment);
  put16(16, s.fontReference);
  bytes[21] = 0x80;
  put16(22, static_cast<uint16_t>(s.sizeChange));
  uint8_t codes[kMaxTextCodes + 1];
  int n = PackEventText(s.text, codes, sizeof codes);
  AppendTextCells(bytes, codes, n);
  std::vector<Cell> cells;
  for (size_t c = 0; c < bytes.size(); c += kEventCellSize)
    cells.push_back({uint32_t{bytes[c]} | uint32_t{bytes[c + 1]} << 8 | uint32_t{bytes[c + 2]} << 16 |
                         uint32_t{bytes[c + 3]} << 24,
                     static_cast<uint16_t>(bytes[c + 4] | bytes[c + 5] << 8)});
  return cells;
}

inline void AppendNote(std::vector<Cell>& cells) {
  cells.push_back({0x9A0090u, 60 << 8 | 100});
  cells.push_back({MakeNoteLengthCell(256, 0x80), 0});
}

}  // namespace orvandel::testing
