// Raster operations computed from their codes: the 16 binary operations of
// pens (SetROP2) and the 256 ternary operations of blits, whose code's bits
// 16-23 are the truth table over pattern (0xF0), source (0xCC) and
// destination (0xAA).  Values are native pixel values (host/gdi/color.h);
// every bit is combined on its own.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace host {

// R2_BLACK (1) .. R2_WHITE (16): bit ((pen << 1) | dst) of (mode - 1).
inline uint32_t ApplyRop2(int mode, uint32_t pen, uint32_t dst) {
  uint32_t table = uint32_t(mode - 1) & 0xF;
  uint32_t r = 0;
  if (table & 1) r |= ~pen & ~dst;
  if (table & 2) r |= ~pen & dst;
  if (table & 4) r |= pen & ~dst;
  if (table & 8) r |= pen & dst;
  return r;
}

inline uint8_t Rop3Table(DWORD rop) { return uint8_t((rop >> 16) & 0xFF); }
// Bit ((P << 2) | (S << 1) | D) of the table.
inline uint32_t ApplyRop3(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(table & (1 << i))) continue;
    uint32_t term = (i & 4) ? p : ~p;
    term &= (i & 2) ? s : ~s;
    term &= (i & 1) ? d : ~d;
    r |= term;
  }
  return r;
}
inline bool Rop3UsesPattern(uint8_t t) { return ((t >> 4) ^ t) & 0x0F; }
inline bool Rop3UsesSource(uint8_t t) { return ((t >> 2) ^ t) & 0x33; }
inline bool Rop3UsesDest(uint8_t t) { return ((t >> 1) ^ t) & 0x55; }

}  // namespace host
