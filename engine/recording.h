// Recording.
//
// ENTRY POINT.  The recording work replaces this file.  What is here is the
// thru selection the change notices ask for; until there is a thru
// instrument it only counts its calls.
#pragma once

namespace orvandel {

// Makes the current song's record track's instrument the MIDI thru target.
void SelectThruFromRecordTrack();
// Tests: calls so far.
int SelectThruCallCount();

}  // namespace orvandel
