#include "song/root_instruments.h"

#include "song/engine_hooks.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_tables.h"

namespace orvandel {

int32_t ResendRootInstruments(uint32_t flags) {
  SongPtr song = CurrentSong();
  const bool open = IsSong(song);
  if (flags & kResendQuery) return open ? 1 : 0;
  if (!open) return 0;
  // The settings go out through the engine's command list, which only the
  // running engine timer empties: without it they would only fill the list.
  if (!EngineHooksTable().midiTimerRunning()) return 0;
  const int32_t root = SongHeaderRef(song).RootFolder();
  Ptr32 header = GetSeqHeader(kSequenceList, root);
  if (!header || header == NullObjectOf(song)) return 0;
  // TrackCount answers 0 for a table that is no whole number of entries
  // or runs past the header's events: a damaged length is never walked.
  const int32_t tracks = TrackCount(header);
  int32_t walked = 0;
  for (int32_t track = 1; track <= tracks; ++track) {
    EngineHooksTable().refreshTrackInstrument(root, track);
    ++walked;
  }
  return walked;
}

}  // namespace orvandel
