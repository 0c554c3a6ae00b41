#include "forms/song_state_fields.h"

#include "host/mem/bytes.h"
#include "song/song_layout.h"
#include "song/song_pointers.h"

namespace orvandel {

SongStateBytes CurrentSongStateBytes() {
  SongPtr song = CurrentSong();
  if (!song) return {};
  return SongStateBytes{host::Load8(song, kSongRecording), host::Load8(song, kSongSolo),
                        host::Load8(song, kSongSyncMode)};
}

}  // namespace orvandel
