/*
 * Sets and tests an atomic flag in the song header, with release paired to acquire so that a
 * reader seeing it also sees the writes made before it; invalid songs are ignored and answer
 * false.
 */
#include "song/position_take_over.h"

#include <atomic>

#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {

void RequestPositionTakeOver(SongPtr song) {
  if (IsSong(song)) SongHeaderRef(song).ActiveStateAtomic().store(1, std::memory_order_release);
}

bool PositionTakeOverRequested(SongPtr song) {
  return IsSong(song) && SongHeaderRef(song).ActiveStateAtomic().load(std::memory_order_acquire) != 0;
}

}  // namespace orvandel
