// The routines of the engine and the players that the song model calls.
//
// The song model includes none of their headers: where an edit needs the
// engine to act at once (the MIDI thru follows the record track, the
// transport takes a new song's defaults, the play nodes' pointers move
// with the song's bytes), it calls through this table.  The engine's
// routines go into it when the program starts (RegisterEngineHooks,
// engine/engine_hook_registration.h); the program's start-up, every test
// executable and every benchmark call it.  Until a routine is registered
// its slot answers as the program would without an engine: no timer
// running, nothing to send, stop, wait for or move.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

struct EngineHooks {
  // ---- song activation ----
  // Makes a song (or none) the active and playing song with everything the
  // engine and the players take from it (engine/song_activation.h,
  // TopSong); answers the active song.
  SongPtr (*topSong)(SongPtr song) = [](SongPtr song) -> SongPtr {
    SetActiveSong(song);
    SetPlayingSong(song);
    return song;
  };

  // ---- the engine ----
  // Whether the engine's timer chain runs (nothing sends without it).
  bool (*midiTimerRunning)() = []() { return false; };
  // Waits until the engine has run its pending commands; 0 when none is
  // left (engine/engine_commands.h).
  int16_t (*waitEngineIdle)() = []() -> int16_t { return 0; };
  // Moves the pending callbacks' pointers into the current song with `n`
  // bytes inserted (n > 0) or removed at `address` (inside the edit lock).
  void (*relocatePlayNodes)(Ptr32 address, int32_t n) = [](Ptr32, int32_t) {};
  // Discards the monitor ring's unread entries (a song edit lock ended).
  void (*resetMonitorRing)() = []() {};

  // ---- the transport ----
  // Stops the song; `update` runs the periodic passes when a window exists.
  void (*stopSequencer)(bool update) = [](bool) {};
  // Recomputes the locator marks from the shown values and the cycle list.
  void (*updateLocatorMarkers)() = []() {};
  // The transport's tempo entry and song end (the MIDI file import).
  void (*setTransportTempo)(int32_t tempo) = [](int32_t) {};
  void (*setSongEnd)(int32_t position) = [](int32_t) {};
  // After a notice pass of a play-state change: a sync mode marked for
  // restoring after a stop comes back.
  void (*restoreSyncAfterStop)() = []() {};

  // ---- recording and MIDI thru ----
  // "Record Toggle".
  void (*toggleRecording)() = []() {};
  // The MIDI thru follows the record track's instrument.
  void (*selectThruFromRecordTrack)() = []() {};
  // Sends a track's instrument again; the track's instrument number when it
  // is not an object (<= 0), else 0 (engine/track_instrument_refresh.h).
  int32_t (*refreshTrackInstrument)(int32_t folder, int32_t track) = [](int32_t, int32_t) -> int32_t { return 0; };
  // Drops every entry waiting in the MIDI input ring.
  void (*drainRecordInput)() = []() {};
};

// The table the song model calls through.
EngineHooks& EngineHooksTable();
// Every slot back to its unregistered answer (tests).
void ResetEngineHooksForTesting();

}  // namespace orvandel
