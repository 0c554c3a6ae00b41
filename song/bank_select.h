// Bank-select methods: how a program change's bank becomes the messages a
// sound module understands, and how a sent pair of bank-select controllers
// gives the bank back.
//
// A method (SongHeader +350, 0..14) turns a bank number 0..127 into one to
// three channel messages: controllers 0, 31 and 32, or a program change.
// Every routine here is pure or writes only the event it is handed; the
// timer thread calls them while it plays (no allocation, no waiting).
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// One channel message as the expansion makes it: the status (0xBn or 0xCn)
// and the data word (data byte 1 in the high byte, data byte 2 in the low
// byte; a program change keeps its program in the low byte).
struct BankMessage {
  uint8_t status = 0;
  uint16_t data = 0;
  friend bool operator==(const BankMessage&, const BankMessage&) = default;
};

// The messages of `method` for `bank` on `channel` (at most three; the
// count is answered).  Method 0 gives controller 0 = 0 and controller 32 =
// bank, as the event player sends it.
int BankSelectMessages(int method, int channel, int bank, BankMessage out[3]);

// Sends each message of a bank select: `event` is a controller-32 cell on
// the program's channel with the bank as its value; it is changed in place
// between the messages and handed with `destination` (and `context`) to
// `send`.  The caller restores the event.
using BankSend = void (*)(host::Addr32 event, host::Addr32 destination, void* context);
void ExpandBankSelect(int method, host::Addr32 event, host::Addr32 destination, BankSend send,
                      void* context = nullptr);
// For a bank below `count`: controller 0 = table0[bank], then controller 32
// = table32[bank]; otherwise the event unchanged (controller 32 = bank).
void ExpandFromTables(int count, const uint8_t* table0, const uint8_t* table32, host::Addr32 event,
                      host::Addr32 destination, BankSend send, void* context = nullptr);

// The bank 0..62 whose expansion under `method` begins with the data words
// of the controller at `event` and the controller cell after it; -1 when
// the next cell is no controller or no bank matches.  `event` and the cell
// after it must be readable (the caller bounds them).
int FindBankNumber(int method, host::Addr32 event);

}  // namespace orvandel
