#include "song/event_copy.h"

#include <cstring>
#include <vector>

#include "host/mem/bytes.h"
#include "song/edit_lock.h"
#include "song/sequences.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

bool IsEndMarker(uint32_t word) { return static_cast<int32_t>(word) >= static_cast<int32_t>(kEndMarkerThreshold); }

// The cells of an item before its end marker; false when no end marker lies
// before the next item.
bool EventCells(SongPtr song, Ptr32 item, std::vector<uint8_t>& out) {
  int32_t sevstart = host::LoadS16(item);
  if (sevstart < 2) return false;
  Ptr32 next = NextObjectAddressIn(song, item);
  Ptr32 bound = RecvecOf(song) + kEventCellSize;
  if (next && next < bound) bound = next;
  for (Ptr32 cell = item + static_cast<uint32_t>(sevstart); cell + kEventCellSize <= bound; cell += kEventCellSize) {
    if (IsEndMarker(host::Load32(cell))) return true;
    const uint8_t* p = host::HostPtr(cell);
    out.insert(out.end(), p, p + kEventCellSize);
  }
  return false;
}

// The target's end marker.
Ptr32 EndMarkerOf(SongPtr song, Ptr32 item) {
  int32_t sevstart = host::LoadS16(item);
  Ptr32 next = NextObjectAddressIn(song, item);
  Ptr32 bound = RecvecOf(song) + kEventCellSize;
  if (next && next < bound) bound = next;
  for (Ptr32 cell = item + static_cast<uint32_t>(sevstart); cell + kEventCellSize <= bound; cell += kEventCellSize) {
    if (IsEndMarker(host::Load32(cell))) return cell;
  }
  return 0;
}

}  // namespace

int CopyEvents(SongPtr sourceSong, SongListId sourceList, int32_t n, SongListId targetList, int32_t targetN,
               uint32_t) {
  SongPtr song = CurrentSong();
  if (!sourceSong) sourceSong = song;
  Ptr32 src = GetSongItem(sourceSong, sourceList, n);
  Ptr32 dst = GetItem(targetList, targetN);
  if (!src || !dst || dst == NullObjectOf(song)) return -1;
  std::vector<uint8_t> cells;
  if (!EventCells(sourceSong, src, cells)) return -1;
  if (cells.empty()) return 0;
  Ptr32 at = EndMarkerOf(song, dst);
  if (!at || cells.size() > static_cast<size_t>(INT32_MAX)) return -1;
  uint32_t offset = at - dst;
  dirty();
  if (InsertBytes(at, static_cast<int32_t>(cells.size())) != 0) {
    EndSongEdit();
    return -1;
  }
  dst = GetItem(targetList, targetN);
  std::memcpy(host::HostPtr(dst + offset), cells.data(), cells.size());
  EndSongEdit();
  return 0;
}

}  // namespace orvandel
