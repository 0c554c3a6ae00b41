// A colour as the form engine and the drawing port exchange it: red, green
// and blue as 16-bit components, of which the device colour takes the high
// byte of each.
#pragma once

#include <cstdint>

namespace orvandel {

struct ColorRecord {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
};

// A record from 8-bit components (each stored in the high byte).
constexpr ColorRecord ColorFromBytes(uint8_t r, uint8_t g, uint8_t b) {
  return ColorRecord{static_cast<uint16_t>(r << 8 | r), static_cast<uint16_t>(g << 8 | g),
                     static_cast<uint16_t>(b << 8 | b)};
}

}  // namespace orvandel
