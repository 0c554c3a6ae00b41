/*
 * Converts two fixed positions to times through the song's tempo map and keeps the results, which
 * stay as they are when a later call brings no valid song.
 */
#include "song/song_time_bounds.h"

#include "song/song_block.h"
#include "song/tempo_map.h"

namespace orvandel {
namespace {

int32_t startTime = 0;
int32_t endTime = 0;

constexpr int32_t kTimeBoundStart = 0xF0000;
constexpr int32_t kTimeBoundEnd = 0x7E6A0000;

}  // namespace

int32_t CachedSongStartTime() { return startTime; }
int32_t CachedSongEndTime() { return endTime; }

void CacheSongTimeBounds(SongPtr song) {
  if (!IsSong(song)) return;
  // PositionToTime takes no song, so this one is made current first.
  CurrentSongScope scope(song);
  startTime = static_cast<int32_t>(PositionToTime(kTimeBoundStart));
  endTime = static_cast<int32_t>(PositionToTime(kTimeBoundEnd));
}

}  // namespace orvandel
