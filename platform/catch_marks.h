// Catch on play and on locate: editor windows follow the song position.
//
// ENTRY POINT.  The preferences work (window options) replaces this file.
// Until there are editor windows it only counts its calls.
#pragma once

namespace orvandel {

// Turns catch on in the editor windows after a play or record state change.
void MarkWindowsOnPlay();
// Tests: calls so far.
int MarkWindowsOnPlayCallCount();

}  // namespace orvandel
