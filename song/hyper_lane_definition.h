// The hyper-draw definition of a sequence: two bytes (byte 0: the MIDI
// channel in the low nibble, bit 4 set when a channel is given; byte 1:
// the shown kind).  Where the bytes live (in the window for the windows
// that keep their own lane, else in the sequence) the hyper editor
// answers, through the song's editor hooks (song/editor_hooks.h); the
// places themselves are named here, so that no caller knows their offsets.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

// The two definition bytes.
class LaneDefinitionRef {
 public:
  explicit LaneDefinitionRef(host::Addr32 lane) : a_(lane) {}
  host::Addr32 Address() const { return a_; }
  uint8_t ChannelByte() const { return host::Load8(a_, kChannelAt); }
  void SetChannelByte(uint8_t v) const { host::Store8(a_, kChannelAt, v); }
  uint8_t Kind() const { return host::Load8(a_, kKindAt); }
  void SetKind(uint8_t v) const { host::Store8(a_, kKindAt, v); }

  // The bytes a sequence header keeps (two single bytes, kept in the song
  // file as they stand); 0 for no header.
  static host::Addr32 InSequenceHeader(host::Addr32 header) { return header ? header + kInSequenceHeader : 0; }
  // The bytes an editor window record keeps, inside the stretch a window
  // layout keeps whole; 0 for no window.
  static host::Addr32 InEditorWindow(host::Addr32 window) { return window ? window + kInEditorWindow : 0; }

 private:
  static constexpr uint32_t kChannelAt = 0;
  static constexpr uint32_t kKindAt = 1;
  static constexpr uint32_t kInSequenceHeader = 58;  // two bytes after the flags word
  static constexpr uint32_t kInEditorWindow = 110;   // two bytes after the view bytes
  host::Addr32 a_;
};

}  // namespace orvandel
