// The hyper-draw definition of a sequence: two bytes (byte 0: the MIDI
// channel in the low nibble, bit 4 set when a channel is given; byte 1:
// the shown kind).  Where the bytes live (in the window for matrix and
// hyper windows, else in the sequence) the hyper editor answers, through
// the song's editor hooks (song/editor_hooks.h).
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

// The two definition bytes.
class LaneDefinitionRef {
 public:
  explicit LaneDefinitionRef(host::Addr32 lane) : a_(lane) {}
  uint8_t ChannelByte() const { return host::Load8(a_, kChannelAt); }
  void SetChannelByte(uint8_t v) const { host::Store8(a_, kChannelAt, v); }
  uint8_t Kind() const { return host::Load8(a_, kKindAt); }
  void SetKind(uint8_t v) const { host::Store8(a_, kKindAt, v); }

 private:
  static constexpr uint32_t kChannelAt = 0;
  static constexpr uint32_t kKindAt = 1;
  host::Addr32 a_;
};

}  // namespace orvandel
