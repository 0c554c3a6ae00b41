// Little-endian loads and stores of 8-, 16- and 32-bit fields at any offset.
// Fields inside song memory sit at odd offsets and inside 6-byte cells, so
// they are always read and written through memcpy, never through a cast.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/mem/address_space.h"

namespace host {

inline uint8_t Load8(const uint8_t* p) { return *p; }
inline uint16_t Load16(const uint8_t* p) {
  uint8_t b[2];
  std::memcpy(b, p, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t Load32(const uint8_t* p) {
  uint8_t b[4];
  std::memcpy(b, p, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
inline int8_t LoadS8(const uint8_t* p) { return static_cast<int8_t>(Load8(p)); }
inline int16_t LoadS16(const uint8_t* p) { return static_cast<int16_t>(Load16(p)); }
inline int32_t LoadS32(const uint8_t* p) { return static_cast<int32_t>(Load32(p)); }

inline void Store8(uint8_t* p, uint32_t v) { *p = static_cast<uint8_t>(v); }
inline void Store16(uint8_t* p, uint32_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  std::memcpy(p, b, 2);
}
inline void Store32(uint8_t* p, uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  std::memcpy(p, b, 4);
}

// The same at an address of the 32-bit space plus an offset.
inline uint8_t Load8(Addr32 a, uint32_t off = 0) { return Load8(FieldPtr(a + off)); }
inline uint16_t Load16(Addr32 a, uint32_t off = 0) { return Load16(FieldPtr(a + off)); }
inline uint32_t Load32(Addr32 a, uint32_t off = 0) { return Load32(FieldPtr(a + off)); }
inline int8_t LoadS8(Addr32 a, uint32_t off = 0) { return LoadS8(FieldPtr(a + off)); }
inline int16_t LoadS16(Addr32 a, uint32_t off = 0) { return LoadS16(FieldPtr(a + off)); }
inline int32_t LoadS32(Addr32 a, uint32_t off = 0) { return LoadS32(FieldPtr(a + off)); }
inline void Store8(Addr32 a, uint32_t off, uint32_t v) { Store8(FieldPtr(a + off), v); }
inline void Store16(Addr32 a, uint32_t off, uint32_t v) { Store16(FieldPtr(a + off), v); }
inline void Store32(Addr32 a, uint32_t off, uint32_t v) { Store32(FieldPtr(a + off), v); }

}  // namespace host
