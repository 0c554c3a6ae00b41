// External sync and MIDI Time Code.
//
// PARTLY AN ENTRY POINT.  The external-sync work replaces this file.  What
// is here: `TakeSyncMode` whole, and the entry points the MIDI input parser
// calls for clock, start, continue, song position pointer, stop and time
// code; until clock following exists they only note the call (tests read
// the notes).  There is no sync mode to restore after a stop yet.
#pragma once

#include <cstdint>

#include "song/song_pointers.h"

namespace orvandel {

// Puts the sync mode back after playback stopped.
void RestoreSyncAfterStop();

// ---- MIDI input callback thread, inside the song (after a successful
// TryEnterSongForInput); no allocation, no blocking ----

// True when the song's sync mode equals `mode` afterwards: a mode of 0 (or
// a requested 0) is replaced by `mode` unless the sync lock (SongHeader
// +308 bit 1) is set.
bool TakeSyncMode(SongPtr song, int mode);
// A timing clock (0xF8) while the song plays in MIDI-clock sync.
void ClockStep(SongPtr song);
// Start (0xFA), Continue (0xFB) or a song position pointer (0xF2) after
// TakeSyncMode (1) succeeded; `position` is where the song is to be
// located (0x960000 for Start; the pointer's position; Continue: -1, the
// song stays where it is).
void ClockSyncStart(SongPtr song, uint8_t status, int32_t position);
// One MIDI Time Code quarter frame (the data byte of 0xF1).
void MtcQuarterFrame(uint8_t byte);
// MIDI Stop in MIDI-clock sync: the time-code state is cleared.
void ClearTimeCodeState();

// ---- Tests: what the entry points were asked ----
struct SyncEntryNotes {
  int clockSteps = 0;
  int starts = 0;  // ClockSyncStart calls
  uint8_t lastStartStatus = 0;
  int32_t lastStartPosition = 0;
  int quarterFrames = 0;
  uint8_t lastQuarterFrame = 0;
  int timeCodeClears = 0;
};
SyncEntryNotes SyncEntryCalls();
void ResetSyncEntryCalls();

}  // namespace orvandel
