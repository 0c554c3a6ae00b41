/*
 * Turns a MIDI byte stream into events one byte at a time, keeping the open message, the running
 * status and the SysEx state between calls. Feed takes real-time bytes first so that they disturb
 * nothing, then data bytes, then statuses, which close what is open before starting anew.
 */
#include "host/mm/midi_parse.h"

namespace host {
namespace {

// Does not check for room: Feed must add no more than two events per byte.
void Add(MidiParseResult& r, MidiParseEvent::Kind kind, BYTE byte, DWORD message) {
  MidiParseEvent& e = r.events[r.count++];
  e.kind = kind;
  e.byte = byte;
  e.message = message;
}

}  // namespace

int MidiDataBytes(BYTE status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
  switch (status) {
    case 0xF1:
    case 0xF3:
    case 0xF5:
      return 1;
    case 0xF2:
      return 2;
    default:
      return 0;
  }
}

void MidiStreamSplitter::Reset() {
  status_ = 0;
  expected_ = 0;
  have_ = 0;
  running_ = false;
  inSysEx_ = false;
}

MidiParseResult MidiStreamSplitter::Feed(BYTE byte) {
  MidiParseResult r;
  if (byte >= 0xF8) {
    Add(r, MidiParseEvent::Kind::Short, 0, byte);
    return r;
  }
  if (byte < 0x80) {
    if (inSysEx_) {
      Add(r, MidiParseEvent::Kind::SysExByte, byte, 0);
      return r;
    }
    if (status_ == 0) {
      Add(r, MidiParseEvent::Kind::Error, 0, byte);
      return r;
    }
    data_[have_++] = byte;
    if (have_ < expected_) return r;
    DWORD message = status_ | static_cast<DWORD>(data_[0]) << 8;
    if (expected_ == 2) message |= static_cast<DWORD>(data_[1]) << 16;
    Add(r, MidiParseEvent::Kind::Short, 0, message);
    have_ = 0;
    // Running status survives: 90 3C 40 3E 40 yields 0x403C90 and then 0x403E90. A system common
    // status is dropped, so a further data byte is an error.
    if (!running_) status_ = 0;
    return r;
  }
  // A status byte other than real time ends what is open.
  if (inSysEx_) {
    inSysEx_ = false;
    if (byte == 0xF7) {
      Add(r, MidiParseEvent::Kind::SysExEnd, byte, 0);
      return r;
    }
    Add(r, MidiParseEvent::Kind::SysExAborted, 0, 0);
  } else if (status_ != 0 && have_ > 0) {
    // One data byte is all there can be here, since a completed message sets have_ back to 0.
    DWORD partial = status_ | static_cast<DWORD>(data_[0]) << 8;
    Add(r, MidiParseEvent::Kind::Error, 0, partial);
  }
  have_ = 0;
  status_ = 0;
  running_ = false;
  if (byte == 0xF7) {
    // Only an end with no SysEx open gets here.
    Add(r, MidiParseEvent::Kind::Error, 0, byte);
    return r;
  }
  if (byte == 0xF0) {
    inSysEx_ = true;
    Add(r, MidiParseEvent::Kind::SysExByte, byte, 0);
    return r;
  }
  int needs = MidiDataBytes(byte);
  if (needs == 0) {
    Add(r, MidiParseEvent::Kind::Short, 0, byte);
    return r;
  }
  status_ = byte;
  expected_ = static_cast<BYTE>(needs);
  running_ = byte < 0xF0;
  return r;
}

}  // namespace host
