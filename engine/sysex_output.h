// SysEx output: the cells of a SysEx event sent to one output device as
// long messages through the SysEx header pool (4096-byte buffers).
//
// A first cell gives status, data byte 1 and data byte 2; a continuation
// cell gives its six bytes, or the count its byte 5 holds with bit 7 set
// (at most five: the sixth byte holds the count); each byte & 0x7F.  Bit 7
// of a cell's byte 4 marks the end: 0xF7 follows its bytes.  A message
// longer than one buffer goes out as several long messages in order.
//
// Every header the message needs is taken before its first byte is
// written; when the pool cannot lend them all, nothing of the message is
// sent (a SysEx never goes out without its end).  Timer thread; never
// allocates or waits.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mm/midi_types.h"

namespace orvandel {

// Sends the SysEx whose first (or, on its own, continuation) cell is at
// `event`; its cells are read no further than `listEnd`.  `singleCell`:
// only that cell, as one long message.  Answers the long messages sent.
int SendSysExCells(host::HMIDIOUT handle, host::Addr32 event, host::Addr32 listEnd, bool singleCell);
// A single raw byte as a long message (meta 0x2F).
bool SendRawByte(host::HMIDIOUT handle, uint8_t byte);

}  // namespace orvandel
