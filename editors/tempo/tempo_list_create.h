// The tempo list window's Create button: a tempo event at the song
// position, with the real time the song's tempo map gives that position
// and the song's current tempo, as one undo step.
// User-interface thread only.
#pragma once

#include "song/song_block.h"

namespace orvandel {

inline constexpr char kCreateTempoUndoName[] = "Create";

// Saves the tempo list's undo image, inserts the event, selects it as a
// click with the modifiers held would, marks the tempo list changed and
// waits for the button's release.  Answers the new event (0 when nothing
// was inserted: no song, or no room).
Ptr32 CreateTempoEventAtPosition();

}  // namespace orvandel
