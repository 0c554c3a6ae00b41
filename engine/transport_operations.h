// Transport operations: the switches and positions with which the user
// runs the current song, and the song's transport defaults.
//
// PARTLY AN ENTRY POINT.  What is here: the defaults of a new song, the end
// of fast winding, and the hooks into recording and external sync the
// locate needs.  `SetDefaultSongSettings` leaves the mixer defaults to the
// mixer work.
#pragma once

#include <cstdint>

namespace orvandel {

// The transport defaults of a new song in the current song, then
// CopyStateToDisplayBlock.
void SetDefaultSongSettings();

// Ends scrub winding during pause: clears the hold and finishes it.
void EndFastWind();
// Whether scrub winding runs.
bool FastWindActive();

// ENTRY POINTS of recording and external sync, counted for tests:
// An active external sync mode is remembered and the song switches to
// internal sync (does nothing yet).
void RestoreSyncMode();
// Unless the sync lock is set, the sync mode becomes internal (does
// nothing yet).
void DropExternalSync();
// Ends the recording pass and keeps playing (does nothing yet).
void PunchOut();
// Prepares a new take at a position before a locate backwards while
// recording (does nothing yet).
void NewTakeSequence(int32_t position);
// Ends the record pass so that recording goes on as a new take (does
// nothing yet).
void TakeRecording();

struct TransportHookCounts {
  int restoreSyncMode = 0;
  int dropExternalSync = 0;
  int punchOut = 0;
  int newTakeSequence = 0;
  int takeRecording = 0;
};
const TransportHookCounts& TransportHookCalls();
void ResetTransportForTesting();

}  // namespace orvandel
