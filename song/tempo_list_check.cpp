#include "song/tempo_list_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editors/tempo_list_marks.h"
#include "engine/tempo_map.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_order.h"
#include "song/notice_codes.h"
#include "song/song_block.h"
#include "song/song_memory.h"
#include "song/tempo_operation_services.h"

namespace orvandel {
namespace {

// The lowest tempo of the tempo list (the song's tempo when lower), kept
// in the song header for the clock's range checks.
constexpr uint32_t kSongLowestTempo = 138;

// The bytes of the song's tempo list up to its end marker; empty without
// one.  Compared before and after the check to learn whether it rewrote
// anything.
std::vector<uint8_t> TempoListImage() {
  Ptr32 list = ItemEventList(kTempoList, 0);
  if (!list) return {};
  CellSpan span = ListSpan(list);
  Ptr32 end = ListEndMarker(span);
  if (!end || end < list) return {};
  std::vector<uint8_t> bytes(end - list);
  if (!bytes.empty()) std::memcpy(bytes.data(), host::HostPtr(list), bytes.size());
  return bytes;
}

int32_t LowestTempo(SongPtr song) {
  int32_t lowest = SongHeaderRef(song).Tempo();
  Ptr32 list = ItemEventList(kTempoList, 0);
  if (!list) return lowest;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsTempoEventCell(c)) continue;
    int32_t tempo = static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFFu);
    if (tempo > 0) lowest = std::min(lowest, tempo);
  }
  return lowest;
}

bool TempoListWindowOpen() {
  return FindWindowOfType(WT_TEMPO_LIST, -1, 0) != nullptr ||
         FindWindowOfType(WT_TEMPO_LIST, -1, kFindFloatingList) != nullptr;
}

void ClearShownPosition() {
  SongPtr song = CurrentSong();
  if (IsSong(song)) SongBlockRef(song).Display().SetPosition(0);
}

}  // namespace

int32_t CheckTempoList(int32_t value) {
  int mark = TempoChangedMark();
  SongPtr song = CurrentSong();
  if (!mark || !IsSong(song)) return value;
  RestoreEventOrder(kTempoList, 0);
  const std::vector<uint8_t> before = TempoListImage();
  const int32_t oldLowest = host::LoadS32(song, kSongLowestTempo);
  CheckSyncReference(kTempoList, 0, mark);
  ClearTempoChangedMark();
  const int32_t lowest = LowestTempo(song);
  host::Store32(song, kSongLowestTempo, static_cast<uint32_t>(lowest));
  const bool changed = TempoListImage() != before || lowest != oldLowest;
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
