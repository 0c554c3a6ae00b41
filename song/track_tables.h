// The track tables of folders and the folders every new song has: the
// trash folder (sequence 0) and the root folder.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Entry k (1-based) of a folder header's track table; 0 when k <= 0, beyond
// the table, or the table does not lie inside the header.
Ptr32 GetTrackEntry(Ptr32 folder, int32_t k);
// Entry k of folder A over entry j of folder B, the copy's +8 cleared;
// nothing when either entry does not exist.
void CopyTrackEntry(Ptr32 folderA, int32_t k, Ptr32 folderB, int32_t j);
// Inserts a track into folder (a sequence number) at `position` (1..count;
// any other position appends).  Answers the new track's number, -1 on failure.
int32_t InsertTrack(int32_t folder, int32_t position, int16_t instrument);
// Deletes the track at `position` (any position outside 1..count: the last
// track).  Answers the deleted track's number or -1.
int32_t DeleteTrack(int32_t folder, int32_t position);
// The number of tracks of a folder header (0 when the table is unsound).
int32_t TrackCount(Ptr32 folder);

void CreateTrashFolder();
void CreateRootFolder();

}  // namespace orvandel
