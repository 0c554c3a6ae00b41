// Song files and loading.
//
// So far only the relocation of a block by its self address, which every
// block that moved in memory needs; reading and writing song files come
// with the song-file work, which extends this file.
#pragma once

#include "song/song_block.h"

namespace orvandel {

// Relocates the current song by its self address (+12): every root slot
// and every nonzero masterpointer moves by the distance the block moved.
void RelocateSong();

}  // namespace orvandel
