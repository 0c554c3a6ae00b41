#include "forms/song_state_fields.h"

#include "platform/song_pointers.h"
#include "song/song_header.h"

namespace orvandel {

// The sync mode is switched by the MIDI input and timer threads: it is read
// through the header's shared accessor, as every byte the engine writes.
SongStateBytes CurrentSongStateBytes() {
  SongPtr song = CurrentSong();
  if (!song) return {};
  const SongHeaderRef h(song);
  return SongStateBytes{h.Recording(), h.Solo(), h.SyncMode()};
}

}  // namespace orvandel
