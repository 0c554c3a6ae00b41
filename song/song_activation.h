// Song activation: making a song the active song, the one the engine plays
// and records into, and detaching it; the cached time bounds of the active
// song and its SMPTE format.
//
// Every song involved is marked busy before the song pointers change, and
// the new song's busy byte drops to 0 (rebuild the play nodes) only at the
// end, so the timer thread never plays from a song while it is exchanged.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Makes the song (or none) active and playing; answers the active song.
// The song that is active already is left alone (its undo step kept, no
// engine reset).  A block without the song magic is refused with an alert.
SongPtr TopSong(SongPtr song);
// Keeps the real times of the positions 0xF0000 and 0x7E6A0000 of a song.
void CacheSongTimeBounds(SongPtr song);
int32_t CachedSongStartTime();
int32_t CachedSongEndTime();
// Applies a SmpteFormat code to the movie player's frame rate (kept here
// until the movie player takes it).
void SetSmpteFormat(uint8_t code);
uint8_t AppliedSmpteFormat();

}  // namespace orvandel
