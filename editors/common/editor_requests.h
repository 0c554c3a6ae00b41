// ENTRY POINTS: services of the sequence editors that the transport and
// the sync commands call.  The editors' work replaces this file; each
// routine does the least its callers need, said at its line.
// User-interface thread.
#pragma once

#include <cstdint>

namespace orvandel {

// Starts playback of the current song (playing byte 1) and waits up to 100
// user-interface ticks (500 ms) until the engine clock runs; answers
// whether it does.  The editors' scrub player is not built: nothing else.
bool WaitForPlaybackStart();
// Opens the tempo list window.  Not built: counts the request (tests).
void OpenEventFloatCmd(int flags);
int OpenEventFloatRequests();
// Selects a track of a folder in the editors (the track mixer's strip
// click): the track list's selection (editors/arrange/track_list_clicks.h),
// the request remembered too (tests).
void SelectTrack(int32_t folder, int32_t track);
struct TrackSelectRequest {
  int count = 0;
  int32_t folder = 0;
  int32_t track = 0;
};
const TrackSelectRequest& TrackSelectRequests();
void ResetEditorRequests();

}  // namespace orvandel
