// The cached time bounds of the active song: the real times of the
// positions 0xF0000 and 0x7E6A0000, kept when a song is made the top song
// and when its tempo list has been checked anew.  User-interface thread.
#pragma once

#include <cstdint>

#include "platform/song_pointers.h"

namespace orvandel {

// Keeps the real times of the positions 0xF0000 and 0x7E6A0000 of a song.
void CacheSongTimeBounds(SongPtr song);
int32_t CachedSongStartTime();
int32_t CachedSongEndTime();

}  // namespace orvandel
