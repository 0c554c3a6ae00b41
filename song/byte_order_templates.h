// Byte-order templates: small programs that say which bytes of a record
// are 16-bit fields, which are 32-bit fields, which are event cells and
// which are left alone, and the interpreter that reverses a record's byte
// order by them (for song images written on big-endian machines).
//
// A program is a run of steps ended by 0: a single item code, or 1, an
// item code and an 8-bit count, or 2, an item code and a 16-bit count
// (high byte first).  Item codes:
//   3, 4, 5, 6     1, 2, 3, 4 bytes left unchanged
//   7              a 32-bit field (4 bytes reversed)
//   8, 9, 10       2, 3, 4 consecutive 32-bit fields
//   11             a 16-bit field (2 bytes exchanged)
//   12, 13, 14     2, 3, 4 consecutive 16-bit fields
//   15             an event cell: its word reversed, its data bytes exchanged
//   16             the record's size: a 16-bit field, after which the record
//                  ends that many bytes from this field
// Another code alerts "[1][unknown Swap Type][Exit]" and counts as 3.
//
// The record end is one limit for the whole conversion: an item that would
// reach past it is converted twice (so left as stored), which keeps the
// fields past the end of a shorter record untouched.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

using SwapTemplate = const uint8_t*;

// The bytes an item code covers (1 for an unknown code).
int SwapItemBytes(uint8_t code);

// Converts one item at `address` under the limit in force; answers the
// address after it.
host::Addr32 SwapItem(host::Addr32 address, uint8_t code);
// `count` items of one code.
host::Addr32 SwapItems(host::Addr32 address, uint8_t code, int count);
// Runs a template with no record end of its own (a code-16 item inside it
// sets one); the limit in force before is put back afterwards.  Answers the
// address after the record.
host::Addr32 SwapRecord(host::Addr32 address, SwapTemplate program);
// The same with an explicit record end.
host::Addr32 SwapRecordTo(host::Addr32 address, SwapTemplate program, host::Addr32 recordEnd);

// Reverse n consecutive 32-bit or 16-bit fields; answer the address after.
host::Addr32 Swap32s(host::Addr32 address, int n);
host::Addr32 Swap16s(host::Addr32 address, int n);

// The record end in force (0: none) and setting it (for single items
// converted outside a template).
host::Addr32 SwapRecordEnd();
void SetSwapRecordEnd(host::Addr32 end);

// The block the conversion may touch: an item reaching outside it is left
// alone (0, 0: no bound).  Song images are outside input, so every
// conversion of an image sets its block first.
void SetSwapBlock(host::Addr32 begin, host::Addr32 end);

// The bytes a template covers (its items' sizes summed).
int TemplateBytes(SwapTemplate program);

// The templates of the song records.
extern const uint8_t kSongHeaderTemplate[];      // 382 bytes: SongHeader and DisplayHeader
extern const uint8_t kSequenceTemplate[];        // 148 bytes: Sequence header
extern const uint8_t kTrackEntryTemplate[];      // 14 bytes
extern const uint8_t kStyleHeadTemplate[];       // 14 bytes
extern const uint8_t kStaveEntryTemplate[];      // 40 bytes
extern const uint8_t kInstrumentSetHeadTemplate[];   // 52 bytes
extern const uint8_t kInstrumentSetEntryTemplate[];  // 50 bytes
extern const uint8_t kTextStyleTemplate[];       // 100 bytes
extern const uint8_t kMarkerTemplate[];          // 8 bytes
extern const uint8_t kWindowLayoutTemplate[];    // 102 bytes
extern const uint8_t kEnvObjectHeadTemplate[];   // 64 bytes

}  // namespace orvandel
