// Output routing: how every event the engine plays, echoes or sends on
// command reaches an environment object and, through the object handlers,
// a MIDI output port, another object, the input ring, the sequencer input
// or the sample player.
//
// `RouteToObject` hands an event to the handler of its object's type (a
// table of 32 routines by type & 0x1F).  A routing budget, renewed to 400
// by every caller that starts an event from outside the routing, ends any
// loop of cables: every delivery decrements it first and is dropped when it
// reaches 0.  Handlers change the event in place while they work and
// restore it before they return.
//
// Every routine here runs on the timer thread (node play, input drain,
// engine commands) and never allocates, waits or shows an alert.  Objects
// and cables are read from the playing song: an object number or size that
// does not lie inside the song is skipped.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/song_pointers.h"

namespace orvandel {

inline constexpr int16_t kRoutingBudget = 400;

// The routing budget.
void SetRoutingBudget(int16_t budget);
void RaiseRoutingBudget(int16_t atLeast);
int16_t RoutingBudget();

// The controller row the user interface is editing: the address of the
// 16-bit row value in an instrument's mixer fields, 0 when none is.  A
// controller an instrument passes for that row is stored and its row bit
// set even when the value did not change.  The user interface sets it when
// the edit starts and clears it when the edit ends; any thread.
void SetEditedControllerRow(host::Addr32 field);
host::Addr32 EditedControllerRow();

// One handler: (event, object).  The port handler also takes a port number
// below 255 in place of an object.
using ObjectHandler = void (*)(host::Addr32 event, host::Addr32 object);

// Engine start: the all-ports object and the system-message cell in the
// 32-bit space, the kept sample-player latency back to 100 ticks.
void StartOutputRouting();

void RouteToObject(host::Addr32 event, host::Addr32 object);
// The budget rule once, then every cable of the object in order, each to
// its destination's handler directly.
void CableOut(host::Addr32 event, host::Addr32 object);
// Unless the object's flag bit 5 is set: through the all-ports object with
// the object's port byte & 0x7F.
void ToObjectPort(host::Addr32 event, host::Addr32 object);
// The MIDI port handler proper (port 0: every open port).
void PortOut(host::Addr32 event, int32_t port);

// The handlers of the table.
void InstrumentHandler(host::Addr32 event, host::Addr32 object);
void ClickHandler(host::Addr32 event, host::Addr32 object);
void PortHandler(host::Addr32 event, host::Addr32 objectOrPort);
void SequencerInputObjectHandler(host::Addr32 event, host::Addr32 object);
void SamplePlayerHandler(host::Addr32 event, host::Addr32 object);
// The handler of a type; tests and object kinds not built yet install
// their own (null puts back the table's).  Answers the previous one.
ObjectHandler SetObjectHandler(int type, ObjectHandler handler);

// Routing budget at least 10; a port & 0x7F above 0 through the all-ports
// object, 0 to every port.
void SendToPort(host::Addr32 event, int32_t port);
// A one-cell event at position 0 to every port.
void SendSystemMessage(int status, int data1, int data2);
// The same without data bytes, unless the playing song sends no MIDI clock
// and transport messages (SongHeader +308 bit 0, or it follows MIDI clock:
// SendsSyncMessages).
void SendRealtime(int status);
// Replaces status and data word, routes, restores.
void SendWithStatus(host::Addr32 event, host::Addr32 object, int status, int data1, int data2);

// The first 6 bytes of the last channel message or SysEx start sent.  Any
// thread.
struct SentEvent {
  uint32_t word = 0;
  uint16_t data = 0;
};
SentEvent LastSentEvent();

// While non-zero each SysEx cell handed to the port handler goes out at
// once as its own long message (the thru path of the input).
void EnterSingleCellSysEx();
void LeaveSingleCellSysEx();
// The nesting of single-cell mode (0: off).
int SingleCellSysExDepth();

// While non-zero the events routed are played at their time, not handed
// over ahead of it (what comes in live: the input's thru and released
// keys): the sample player starts them at once, at its next period.
void EnterPlayedAtOnce();
void LeavePlayedAtOnce();

// The sample player's latency in ticks at the song tempo: with `ask` the
// sample player is asked again (a launch to it opens); 100 at start.
int32_t SamplePlayerLatencyTicks(SongPtr song, bool ask);
// The sample player's mixer changes the engine saw (bit 0 volume, bit 1
// pan); the mixer takes them.  Any thread.
uint8_t TakeSamplePlayerMixerChanges();

// The reset table: all notes off, reset all controllers, sustain off,
// foot, breath and modulation 0, channel pressure 0, pitch bend centre.
inline constexpr int kResetMessages = 8;
struct ResetMessage {
  uint8_t status, data1, data2;
};
const ResetMessage* ResetTable();
// Engine command 5: every message of the table to every channel of every
// port; with the option set it also asks the idle poll for the mixer's
// reset.
void SendResetMessages();
// Copied from the Preferences' engine option byte bit 2 at engine start.
void SetResetSendsMixerReset(bool on);
bool TakeMixerResetRequest();
// Engine command 8: the three-byte message at `event` to channels 0..15 of
// every port.
void SendAllChannelsMessage(host::Addr32 event);
// Engine command 9: an event to every port.
void SendToEveryPort(host::Addr32 event);
// Engine command 13: budget at least 50, then the event to object `object`
// of the playing song.
void RouteCommandToObject(host::Addr32 event, int32_t object);

}  // namespace orvandel
