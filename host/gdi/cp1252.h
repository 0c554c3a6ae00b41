// Windows-1252 bytes to Unicode code points, for glyph lookup.
#pragma once

#include <cstdint>

namespace host {

// The code point of a byte; bytes that code page 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves, as the platform's
// conversion does.
uint32_t UnicodeFrom1252(uint8_t byte);

}  // namespace host
