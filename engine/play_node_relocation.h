// The engine's side of a memory move inside the playing song: the pending
// callbacks whose argument points into the song move with the bytes
// (`ins`, song/song_memory.h, calls it through the engine hooks).
// User-interface thread, inside the song edit lock.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Moves the argument pointers of pending engine callbacks that point into
// the current song at or above `address` by n; callbacks whose argument
// lay in removed bytes are silenced and the engine is reset.
void RelocPlayTracks(Ptr32 address, int32_t n);

}  // namespace orvandel
