// The track activity meters and the monitor ring they read.
//
// ENTRY POINT ONLY.  The sequence editors' work on the track activity meters
// replaces this file; until then there is no monitor ring and
// `ResetMonitorRing` has nothing to reset.
#pragma once

namespace orvandel {

// Sets the monitor ring's read and write pointers back to its start; called
// when a song edit lock ends.  Does nothing yet (entry point).
void ResetMonitorRing();

}  // namespace orvandel
