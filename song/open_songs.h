// The list of open songs: the song blocks that are alive.
//
// Whether a song still exists is decided here, never by reading the magic
// of a block that may have been freed.  A block counts as open when it was
// registered with AddOpenSong, or when it is the song block of an open
// document.  The song-document work registers its songs when it builds
// them and removes them (RemoveOpenSong) before their blocks are freed.
//
// User-interface thread only.
#pragma once

#include "platform/song_pointers.h"

namespace orvandel {

void AddOpenSong(SongPtr song);
// Removes the song, cancels its change notices (both buffers and a
// pending interim notice) and drops its undo step.  Call before the block
// is freed.
void RemoveOpenSong(SongPtr song);
// True for a registered song or the block of an open document.
bool IsOpenSong(SongPtr song);
// An open song whose block holds a song (the magic is read only then).
bool IsValidOpenSong(SongPtr song);
// Sets the modified byte of a song that is open and valid; any other block
// is left alone.
void MarkSongModified(SongPtr song);
// Tests: forgets every registered song.
void ClearOpenSongs();

}  // namespace orvandel
