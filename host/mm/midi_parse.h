// Splits a raw MIDI byte stream into what an input driver reports: complete
// short messages (with running status), SysEx bytes, and errors.
//
// Rules:
//  - A channel status (0x80..0xEF) opens a message of 1 or 2 data bytes and
//    becomes the running status: further data bytes start a new message of
//    the same status.
//  - System common messages (0xF1 and 0xF3 with one data byte, 0xF2 with
//    two, 0xF4 and 0xF6 without, 0xF5 with one: the cable prefix of
//    multi-port interfaces) clear the running status.
//  - Real-time bytes (0xF8..0xFF) are messages of their own at any point,
//    also inside a SysEx or between a status and its data, and change no
//    state.
//  - 0xF0 opens a SysEx: every following data byte belongs to it up to and
//    including 0xF7.  Any other status ends it unfinished.
//  - A data byte without a status, a message cut short by a new status and
//    an 0xF7 outside a SysEx are errors.
//
// Runs on the input thread; no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/types.h"

namespace host {

struct MidiParseEvent {
  enum class Kind : uint8_t {
    Short,         // `message`: status | data1 << 8 | data2 << 16
    SysExByte,     // `byte` belongs to the open SysEx (0xF0 first)
    SysExEnd,      // `byte` is the 0xF7 that ends the open SysEx
    SysExAborted,  // the open SysEx ended without 0xF7 (before the next event)
    Error,         // `message`: the bytes of an incomplete or stray message
  };
  Kind kind = Kind::Short;
  BYTE byte = 0;
  DWORD message = 0;
};

// At most two events come from one byte (an ended message and a new one).
struct MidiParseResult {
  MidiParseEvent events[2];
  size_t count = 0;
};

class MidiStreamSplitter {
 public:
  MidiParseResult Feed(BYTE byte);
  // Forgets any open message and the running status.
  void Reset();
  bool InSysEx() const { return inSysEx_; }

 private:
  BYTE status_ = 0;      // the message being collected or the running status (0: none)
  BYTE expected_ = 0;    // data bytes the message needs
  BYTE have_ = 0;        // data bytes collected
  BYTE data_[2] = {};
  bool running_ = false;  // `status_` stays after the message completes
  bool inSysEx_ = false;
};

// The number of data bytes a status byte takes (0 for real-time bytes and
// for 0xF0, whose data runs to 0xF7).
int MidiDataBytes(BYTE status);

}  // namespace host
