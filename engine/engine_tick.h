// The engine tick that the multimedia-timer chain runs every 1 to 7 ms,
// and the routines of the engine command list.
//
// While the playing song plays, a tick brings the engine clock up to date,
// drains the MIDI input, plays every event that has become due and runs
// the engine command list; while it is stopped it sends MIDI Stop once,
// drains the input, runs the commands and sends a pending song position.
// Inside the song it first carries out a sync request the MIDI input kept
// while the song was locked, and while playing it stops a song whose time
// code fell silent (engine/mtc_follow).
// A nesting counter keeps a second entry from running the tick's body.
//
// The tick enters the song only through TryEnterSongForTick.  While the
// user interface holds the song's edit lock the tick leaves the song alone
// and runs no engine command either (commands touch song memory and the
// node lists); they wait in their queue until the lock ends.
//
// Every routine here runs on the timer thread and never allocates, waits
// or shows an alert.
#pragma once

#include <cstdint>

#include "engine/event_player.h"
#include "engine/output_routing.h"
#include "engine/play_nodes.h"
#include "host/mem/address_space.h"

namespace orvandel {

// One engine tick.  Timer thread (or the user-interface loop standing in
// for the timer while the song plays).
void ClockTimerTick();

// Engine start: the play nodes and output routing back to their start and
// the tick's own state (nesting counter -1).  User-interface thread, before
// the timer runs.
void StartEngineTick();

// Ticks run (tests).
uint32_t EngineTickCount();
// Ticks that found the song locked and ran nothing inside it (tests).
uint32_t EngineTicksRefused();

}  // namespace orvandel
