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
void ResetEditorRequests();

}  // namespace orvandel
