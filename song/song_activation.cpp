/*
 * Switches the active and the playing song together, marking the old songs and the new one busy
 * before either pointer changes.
 */
#include "song/song_activation.h"

#include "platform/alerts.h"
#include "song/edit_lock.h"

namespace orvandel {

SongPtr TopSong(SongPtr song) {
  if (song && song == ActiveSong()) return song;
  if (song && !IsSong(song)) {
    Alert(1, "[3][Can't top this illegal song][Abort]");
    // From here on an illegal block counts as no song, so the old songs are still detached.
    song = 0;
  }
  if (IsSong(ActiveSong())) MarkSongBusy(ActiveSong());
  if (IsSong(PlayingSong())) MarkSongBusy(PlayingSong());
  if (song) MarkSongBusy(song);
  SetActiveSong(song);
  SetPlayingSong(song);
  if (!song) return 0;
  SongHeaderRef(song).SetActiveState(1);
  SyncPlayTablesFor(song);
  return song;
}

}  // namespace orvandel
