#include "forms/song_state_fields.h"

#include "song/song_header.h"
#include "song/song_pointers.h"

namespace orvandel {

SongStateBytes CurrentSongStateBytes() {
  SongPtr song = CurrentSong();
  if (!song) return {};
  const SongHeaderRef header(song);
  return SongStateBytes{header.Recording(), header.Solo(), header.SyncMode()};
}

}  // namespace orvandel
