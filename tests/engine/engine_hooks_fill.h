// The song model's table of engine routines filled with the engine's own,
// slot for slot as the program's start-up fills it: the engine's tests hold
// the engine and nothing above it, so they fill this one table themselves
// and leave every other at its defaults.
#pragma once

#include "engine/engine_commands.h"
#include "engine/external_sync.h"
#include "engine/input_ring.h"
#include "engine/midi_timer.h"
#include "engine/monitor_ring.h"
#include "engine/play_node_relocation.h"
#include "engine/recording.h"
#include "engine/song_activation.h"
#include "engine/track_instrument_refresh.h"
#include "engine/transport_operations.h"
#include "song/engine_hooks.h"

namespace orvandel::testing {

// Fifteen slots; a new one is filled here too (and checked against the
// program's registration in tests/engine/windows).
static_assert(sizeof(EngineHooks) == 15 * sizeof(void (*)()), "fill the new slot of EngineHooks below");

inline void FillEngineHooksWithTheEngine() {
  EngineHooks& hooks = EngineHooksTable();
  hooks.topSong = TopSong;
  hooks.midiTimerRunning = MidiTimerRunning;
  hooks.waitEngineIdle = WaitEngineIdle;
  hooks.relocatePlayNodes = RelocPlayTracks;
  hooks.resetMonitorRing = ResetMonitorRing;
  hooks.setDefaultSongSettings = SetDefaultSongSettings;
  hooks.stopSequencer = StopSequencer;
  hooks.updateLocatorMarkers = UpdateLocatorMarkers;
  hooks.setTransportTempo = SetTransportTempo;
  hooks.setSongEnd = SetSongEnd;
  hooks.restoreSyncAfterStop = RestoreSyncAfterStop;
  hooks.toggleRecording = ToggleRecording;
  hooks.selectThruFromRecordTrack = SelectThruFromRecordTrack;
  hooks.refreshTrackInstrument = RefreshTrackInstrument;
  hooks.drainRecordInput = [] { PopRecordEvent(kPopAllInput); };
}

}  // namespace orvandel::testing
