// ENTRY POINTS: services of the sequence editors that the transport and
// the sync commands call.  The editors' work replaces this file; each
// routine does the least its callers need, said at its line.
// User-interface thread.
#pragma once

#include <cstdint>

// OpenEventFloatCmd, which opens the tempo list, is the list editing's.
#include "editors/event_list/list_edit_commands.h"

namespace orvandel {

// (WaitForPlaybackStart and MarkSongChanged are engine/playback_start.h.)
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
