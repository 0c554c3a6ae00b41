// The messages the mixers send: the GS and XG SysEx messages of the master
// section (with the Roland checksum), the XG multi-part messages and the
// RPN and NRPN controller sequences of the extended controllers, and the
// small event buffers they travel in to the engine.
//
// The builders are pure functions of their arguments.  The senders run on
// the user-interface thread: each message is written into one of a ring of
// event buffers in the 32-bit space and posted as an engine command (6
// through an object, 9 to every port, 19 to one port); every SysEx and
// every RPN or NRPN sequence waits for the engine between its parts, so
// they arrive in order.  The ring is larger than the most entries the
// command list can hold, so a buffer is reused only after its command ran.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/mixer_record.h"
#include "engine/mixer_tables.h"
#include "host/mem/address_space.h"

namespace orvandel {

// ---- Building ----

// The Roland checksum of address and data bytes: the value that brings
// their sum to a multiple of 128.
uint8_t RolandChecksum(std::span<const uint8_t> addressAndData);
// A GS DT1 message for one address and value: F0 41 10 42 12 a1 a2 a3 v cs F7.
std::vector<uint8_t> GsParameterMessage(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t value);
std::vector<uint8_t> GsResetMessage();
std::vector<uint8_t> XgSystemOnMessage();
// An XG multi-part parameter of a part: F0 43 10 4C 08 part parameter value F7.
std::vector<uint8_t> XgPartMessage(uint8_t part, uint8_t parameter, uint8_t value);

// The master-section message of a field (engine/mixer_record.h
// MixerMaster) in a module mode with the field's value: empty in General
// MIDI mode, for a field the mode lacks, and for a value or mode outside
// its table (the bytes come from a song).  The mode field's value is the
// new mode.
std::vector<uint8_t> MixerSysExBytes(uint8_t mode, MixerMaster field, int value);

// An extended controller's value for a 14-bit control value:
// minimum + (maximum - minimum) x value / 16383, the control value limited
// to 0..16383.  -1 when the entry's range is empty.
int32_t ExtendedControllerValue(const ExtendedController& entry, int32_t value14);
// The four controller messages (number, value) of an RPN or NRPN entry, in
// the order they go out: 100 or 98 with the parameter LSB, 101 or 99 with
// the parameter MSB, 38 with the data LSB, 6 with the data MSB.
std::array<std::array<uint8_t, 2>, 4> ParameterControllers(const ExtendedController& entry, int32_t value);

// ---- Sending (user-interface thread) ----

// Where a channel message goes: through an environment object of the
// playing song (engine command 6), or, with kMixerRecordInstrument, through
// `SendToRecordInstrument` of the port mixer.
inline constexpr int32_t kMixerRecordInstrument = -1;
struct MixerTarget {
  int32_t object = kMixerRecordInstrument;
};

// A one-cell channel event stamped with the playing song's position (the
// data bytes & 0x7F, a program change's first byte kept as the bank
// byte), in a fresh buffer of the ring; 0 when there is no memory.
host::Addr32 MixerChannelEvent(uint8_t status, uint8_t data1, uint8_t data2);
// A SysEx message (F0 .. F7) in SysEx cell form in a fresh buffer; 0 when
// there is no memory or the message does not fit a buffer.
host::Addr32 MixerSysExEvent(std::span<const uint8_t> message);
// Posts an event to a target (6 through an object; the record-instrument
// target through SendToRecordInstrument).
void SendMixerEvent(MixerTarget target, host::Addr32 event);
// Posts a SysEx message to every port (engine command 9) and waits for the
// engine.
void SendSysExToEveryPort(std::span<const uint8_t> message);

// Controllers 121..162 (`SendExtendedController`): the entry's RPN, NRPN
// or XG multi-part message on the channel of `status` for a 14-bit value.
// Nothing for a number without an entry or an entry with an empty range.
void SendExtendedController(MixerTarget target, uint8_t status, int number, int32_t value14);

}  // namespace orvandel
