// Copying the events of one list item into another.
//
// PARTLY AN ENTRY POINT.  The event operations replace this with the full
// `CopyEvents` (selection, merging by time, deep copies of the sequences
// that copied Launches play, the quiet alerts and the copy-failed flag).
// What is here is the least a copied item needs: every event cell of the
// source, up to its end marker, is inserted in front of the target's end
// marker; `mode` is not interpreted yet.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// 0 done, -1 failed (the target is left as it was).
int CopyEvents(SongPtr sourceSong, SongListId sourceList, int32_t n, SongListId targetList, int32_t targetN,
               uint32_t mode);

}  // namespace orvandel
