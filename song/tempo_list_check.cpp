/*
 * Brings a changed tempo list of the current song back into order and agreement, then tells the
 * windows and the engine. The mark kept in song/tempo_list_marks.h decides whether there is
 * anything to do. Its value is read before it is cleared, because the sync reference check needs
 * it to know what kind of edit came before.
 */
#include "song/tempo_list_check.h"

#include "platform/window_hooks.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/notice_codes.h"
#include "song/song_block.h"
#include "song/song_memory.h"
#include "song/sync_reference.h"
#include "song/tempo_list_marks.h"

namespace orvandel {
namespace {

bool TempoListWindowOpen() {
  return WindowHooksTable().windowOfTypeOpen(WT_TEMPO_LIST, false) ||
         WindowHooksTable().windowOfTypeOpen(WT_TEMPO_LIST, true);
}

void ClearShownPosition() {
  SongPtr song = CurrentSong();
  if (IsSong(song)) SongBlockRef(song).Display().SetPosition(0);
}

}  // namespace

int32_t CheckTempoList(int32_t value) {
  const int mark = TempoChangedMark();
  SongPtr song = CurrentSong();
  if (mark == kTempoListConsistent || !IsSong(song)) return value;
  // The check derives each event's real time from the event before it, so the list must be in
  // position order first.
  RestoreEventOrder(kTempoList, 0);
  // Cleared first: an edit the check itself makes (the thinning after a
  // tempo recording) marks the list again for the next check.
  ClearTempoChangedMark();
  const bool changed = CheckSyncReference(kTempoList, 0, mark) != 0;
  if (TempoListWindowOpen()) PostCurWindowNotice(CN_TEMPO_LIST, 0);
  if (changed) {
    PostCurWindowNotice(CN_EVENTS_REMOVED, 0);
    PostSongNotice(CN_POSITION);
    PostSongNotice(static_cast<NoticeCode>(CN_TEMPO | CN_FINAL));
  }
  SyncPlayTables();
  ClearShownPosition();
  return value;
}

}  // namespace orvandel
