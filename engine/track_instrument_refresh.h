// Sending a track's instrument again: its program, volume and pan go out
// once more through the engine, as when the song was saved.
// User-interface thread.
#pragma once

#include <cstdint>

namespace orvandel {

// The track's instrument number when it is not an object (<= 0); else 0,
// after the instrument's program, volume and pan were sent again
// (`ResendObject`).  Tracks count from 1; a track or object number the
// song does not hold sends nothing.
int32_t RefreshTrackInstrument(int32_t folder, int32_t track);

}  // namespace orvandel
