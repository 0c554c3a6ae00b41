/*
 * Gives a tempo list with at most one tempo event its tempo: a scan counts the events, then the
 * single one is rewritten in place or a new one is inserted at bar 1.
 */
#include "song/first_tempo.h"

#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

int SetFirstTempo(int32_t tempo, bool notify) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 1;
  if (tempo == kSongTempo) tempo = SongHeaderRef(song).Tempo();
  Ptr32 first = ListItemEvents(song, kTempoList, 0);
  CellSpan span = ListSpan(first);
  int count = 0;
  Ptr32 only = 0;
  for (Ptr32 c = SkipContinuations(span, first); first && !IsListEnd(span, c); c = NextEvent(span, c)) {
    // The tempo sits in the third cell, so a shorter event is not counted.
    if ((CellStatus(c) & 0xF0) == kStatusTempo && CountEventCellsIn(span, c) >= 3) {
      ++count;
      only = c;
    }
  }
  if (count > 1) return 1;
  if (count == 1) {
    // The engine reads the tempo event while it plays: the cell changes
    // under the edit lock (nothing moves).
    dirty();
    SetCellSelected(only, true);
    // The continuation bit keeps this word a part of its event; without it the cell would read as
    // an event start.
    SetCellWord(only + 2 * kEventCellSize, static_cast<uint32_t>(tempo) | kContinuationBit);
    EndSongEdit();
  } else {
    InsertTempoEvent(0, kPositionBar1, tempo, true);
  }
  if (notify) PostCurWindowNotice(CN_TEMPO, 0);
  return 0;
}

}  // namespace orvandel
