// Song activation: making a song the top song the engine plays.
//
// PARTLY AN ENTRY POINT.  The song-activation work replaces this with the
// whole `TopSong` (emptying the undo step, the engine reset and wait, the
// play-node collection and clock reference, the SMPTE format and tempo
// rate, the thru target and sync mode, the time bounds, the sample player).
// What is here keeps the publication order the engine relies on: every
// song involved is marked busy before the song pointers change, and the new
// song's busy byte drops to 0 only at the end.
#pragma once

#include "song/song_block.h"

namespace orvandel {

// Makes the song (or none) active and playing; answers the active song.
SongPtr TopSong(SongPtr song);

}  // namespace orvandel
