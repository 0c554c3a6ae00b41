// The engine tick that the multimedia-timer chain runs, and the routines
// the engine command list calls.
//
// PARTLY AN ENTRY POINT.  The engine tick's work (play nodes, chase, input
// ring, output routing, the event player) replaces these.  What is here:
// `ClockTimerTick` runs the engine command list, the only part of the tick
// that exists; the command routines are empty until their subsystems exist
// (their callers and the commands' observer show that they ran).  Every
// routine here runs on the timer thread and never allocates or waits.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// One engine tick.  Timer thread (or the user-interface loop standing in
// for the timer while the song plays).
void ClockTimerTick();

// Every pending note-off now.  Empty until the play nodes exist.
void FlushNoteOffs();
// The reset messages to every channel of every port.  Empty until output
// routing exists.
void SendResetMessages();
// Plays an event through a node whose object number is set to `object`, at
// the song position.  Empty until the event player exists.
void PlayEventThroughNode(host::Addr32 event, int32_t object, uint32_t node);
// Writes an event played through the input node into the record area when
// its time lies in the record window.  Empty until recording exists.
void RecordCommandEvent(host::Addr32 event, int32_t position);
// Note-offs for every key the MIDI input holds.  Empty until the input
// parser exists.
void ReleaseHeldInputKeys();
// The all-channels message; an event to every port as a system message or
// SysEx.  Empty until output routing exists.
void SendAllChannelsMessage(host::Addr32 event);
void SendToEveryPort(host::Addr32 event);
// Routing budget raised to at least 50, then the event to an object; an
// event straight to a port.  Empty until output routing exists.
void RouteCommandToObject(host::Addr32 event, int32_t object);
void SendToPort(host::Addr32 event, int32_t port);

// Ticks run (tests).
uint32_t EngineTickCount();

}  // namespace orvandel
