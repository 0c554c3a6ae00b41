// One entry of a position map: the piecewise-linear table from clocks to
// x that the score's layout builds for a score window (and the three-entry
// map the linear views stand in with).  10 bytes, little-endian: the left
// width (how far the entry's object reaches left of its x), the clock and
// the x in layout units.  `PositionMapEntryRef` is the only code that knows
// the offsets.  A view holds a host pointer (a map in the 32-bit space
// through host::HostPtr, or the static stand-in map): it is invalid after
// any call that may move the map.
#pragma once

#include <cstdint>

#include "host/mem/bytes.h"

namespace orvandel {

class PositionMapEntryRef {
 public:
  static constexpr uint32_t kSize = 10;
  explicit PositionMapEntryRef(uint8_t* entry) : p_(entry) {}

  int16_t LeftWidth() const { return host::LoadS16(p_ + kLeftWidth); }
  int32_t Clock() const { return host::LoadS32(p_ + kClock); }
  int32_t X() const { return host::LoadS32(p_ + kX); }
  // The left edge: x - left width.
  int64_t LeftEdge() const { return int64_t{X()} - LeftWidth(); }
  void Set(int16_t leftWidth, int32_t clock, int32_t x) const {
    host::Store16(p_ + kLeftWidth, static_cast<uint16_t>(leftWidth));
    host::Store32(p_ + kClock, static_cast<uint32_t>(clock));
    host::Store32(p_ + kX, static_cast<uint32_t>(x));
  }

 private:
  static constexpr uint32_t kLeftWidth = 0;  // i16
  static constexpr uint32_t kClock = 2;      // i32
  static constexpr uint32_t kX = 6;          // i32
  uint8_t* p_;
};

}  // namespace orvandel
