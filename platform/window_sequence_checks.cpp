// ENTRY POINTS: see window_sequence_checks.h.
#include "platform/window_sequence_checks.h"

#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

namespace orvandel {

int LinkToArrangeSelection(EditorWindowPtr) { return 0; }

int FallBackToRootSeq(EditorWindowPtr window, bool) {
  EditorWindowRef w(window);
  if (!w.IsRecord() || !(w.Type() & kWindowTypeOneSequence)) return 0;
  SongPtr song = CurrentSong();
  if (!song) return 0;
  const int32_t sequence = w.Sequence();
  // A sequence that still exists is kept. The cheap tests come first, so GetSongItem sees only
  // non-negative multiples of 4: 8 is looked up, while 10 and -4 go straight to the root folder.
  if (sequence >= 0 && (sequence & 3) == 0 && GetSongItem(song, kSequenceList, sequence)) return 0;
  w.SetSequence(static_cast<int16_t>(SongHeaderRef(song).RootFolder()));
  return 1;
}

}  // namespace orvandel
