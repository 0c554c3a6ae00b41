// For the benchmarks: a new empty song in a new block of its own, made
// current.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel::bench {

// A new song in a new cleared block of `blockSize` bytes, made current;
// whether it became a song (IsSong) is the caller's to ask.
inline SongPtr NewEmptySongBlock(uint32_t blockSize) {
  Handle h = NewHandleClear(blockSize);
  HLock(h);
  SongPtr song = HandleData(h);
  SongHeaderRef(song).SetBlockEnd(song + blockSize - kBlockEndGap);
  SetCurrentSong(song);
  InitNewSongInBlock();
  return song;
}

}  // namespace orvandel::bench
