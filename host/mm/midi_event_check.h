// Checks the MIDI events other programs send to our input ports before
// their bytes go to the port calls.  Those events are outside input: an
// event is taken only when it is one well-formed message, or a piece of a
// SysEx that continues properly; anything else is dropped (and counted by
// the caller).
//
// A message: a status byte (0x80..0xFF other than 0xF0 and 0xF7) followed by
// exactly the data bytes it takes (midi_parse.h), each below 0x80.  A SysEx
// piece: all bytes below 0x80, except 0xF0 as the first byte of the piece
// that opens the SysEx and 0xF7 as the last byte of the piece that ends it;
// a piece that does not open a SysEx must follow one that left it open.
// Pieces may also be a whole SysEx.  Real-time bytes (0xF8 and above) may
// stand inside a SysEx piece, as on the wire.
//
// Input threads and the JACK process callback; no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace host {

// The longest event accepted from another program (a SysEx piece included).
inline constexpr size_t kMaxMidiInputEvent = 65536;

class MidiEventCheck {
 public:
  // Whether the event is taken; updates the open-SysEx state when it is.
  // A dropped event leaves no SysEx open.
  bool Take(const BYTE* bytes, size_t count);
  bool InSysEx() const { return inSysEx_; }
  void Reset() { inSysEx_ = false; }

 private:
  bool inSysEx_ = false;
};

}  // namespace host
