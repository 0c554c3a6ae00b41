// The event player: how a node's due event is made heard.
//
// `PlayEvent` applies the node's LaunchParameters (transpose, velocity
// offset, dynamics, gate time, clip), writes the monitor ring, expands a
// program change with a bank into bank-select messages and acts on the
// engine's own events: cycle events, launches (which open child nodes),
// tempo events and meta commands.  Everything else goes unchanged to the
// node's destination object.  What the player changes of an event it
// changes in a working copy it routes (the song's cells stay as they are,
// so that the user interface reads them without the edit lock); only when
// no copy is to be had is the event changed in place and restored before
// the player returns.
//
// Every routine here runs on the timer thread (node play, engine commands)
// and never allocates, waits or shows an alert.
#pragma once

#include <cstdint>

#include "engine/play_nodes.h"
#include "host/mem/address_space.h"

namespace orvandel {

// Plays one event through a node (null: neutral parameters, no launch);
// `limit` is in the node's own time.  Answers the event.
host::Addr32 PlayEvent(host::Addr32 event, host::Addr32 object, PlayNode* node, int32_t limit);

// The velocity of dynamics mode 0..15 (the caller clamps it).
int Dynamics(int velocity, int mode);
// The note length of gate mode 0..15.  Mode 15 (legato) looks at the 38
// cells after the note's length cell, never at or beyond `listEnd`.
int32_t GateTime(int32_t length, host::Addr32 event, int mode, host::Addr32 listEnd);

// Writes the monitor entry and routes the event with its data bytes masked
// to 7 bits (in a working copy).
void PlayAndMonitor(host::Addr32 event, host::Addr32 object, PlayNode* node);

// Makes the working copies, once (user-interface thread, before the engine
// plays).
void PrepareEventCopies();

// The engine's special events.
void CycleEvent(host::Addr32 event, host::Addr32 listEnd);
void JumpToCycleEntry(host::Addr32 event);
void SetCycleFromRegion(host::Addr32 event, int flags, host::Addr32 listEnd);
void StopFromEngine();

// Engine commands 6 and 12: plays an event through the input node (the
// record track's parameters) to object `object` of the playing song, at
// the song position.  Node ids other than the input node's are not
// followed (they would be pointers handed in from outside).
void PlayEventThroughNode(host::Addr32 event, int32_t object, uint32_t node);
// The input side's thru and released keys: plays an event through the
// input node (the record track's parameters, node object number
// `objectNumber`) to `object` at event time `time`; with `singleCellSysEx`
// every SysEx cell goes out at once as its own long message.
void PlayThroughInputNode(host::Addr32 event, host::Addr32 object, int32_t objectNumber, uint32_t time,
                          bool singleCellSysEx);

}  // namespace orvandel
