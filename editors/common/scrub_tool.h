// The scissors, the solo tool's audible hold and the drag of the song
// position line: a tracking loop that follows the mouse with the song
// position (scrub playback, engine/scrub_playback.h) and, for the
// scissors, divides the selected Launches where the button is released.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// The cut under the mouse for a Launch-kind event (in the folder's stored
// Launch positions: the Launch origin rule), snapped to the display
// division with the modifier keys' finer or no grid; for other events the
// window's own position snapped the same way.
int32_t DividePositionAt(Ptr32 event);

// Position mode (divide false): the song position follows the mouse (one
// MIDI clock at zoom steps below 12, else the division; no grid with Alt)
// and is remembered at the release.  Divide mode: the position follows the
// cut; at the release the undo step "Divide" (folder image) is saved and
// the selected Launches are divided at the cut (with Ctrl the cut repeats
// at the same distance along each Launch).  With an event and scrubbing,
// solo is switched on for the folder's Launches while the button is down
// and switched back after.  The engine scrubs unless the song plays at the
// start of a divide; playback starts with `startPlaying`.  Answers the
// last position (absolute) or, for a divide, the cut.
int32_t ScrubTool(bool startPlaying, Ptr32 event, bool divide);

}  // namespace orvandel
