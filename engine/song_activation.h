// Song activation: making a song the active song, the one the engine plays
// and records into, and detaching it; the SMPTE format the movie player
// follows.  The song model reaches TopSong through its engine hooks
// (song/engine_hooks.h).
//
// Every song involved is marked busy before the song pointers change, and
// the new song's busy byte drops to 0 (rebuild the play nodes) only at the
// end, so the timer thread never plays from a song while it is exchanged.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"
#include "song/song_time_bounds.h"

namespace orvandel {

// Makes the song (or none) active and playing; answers the active song.
// The song that is active already is left alone (its undo step kept, no
// engine reset).  A block without the song magic is refused with an alert.
SongPtr TopSong(SongPtr song);
// (The cached time bounds of the active song, CacheSongTimeBounds, are in
// song/song_time_bounds.h.)
// Applies a SmpteFormat code to the movie player's frame rate (kept here
// until the movie player takes it).
void SetSmpteFormat(uint8_t code);
uint8_t AppliedSmpteFormat();

}  // namespace orvandel
