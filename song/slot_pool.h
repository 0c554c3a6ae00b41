// The free-slot pool of sequence numbers that recording uses, and the
// listing of the record sequence `pseq` while a take is recorded.
//
// Program-wide, for the active song only; user-interface thread.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

inline constexpr int kPoolEntries = 16;
inline constexpr int32_t kPoolEnd = -1;
inline constexpr int32_t kPoolClosed = -2;

void ClearMasterpointerPool();
void RefillMasterpointerPool();
// True when the pool is not empty and at most `count` of its entries are free.
bool MasterpointerPoolLow(int count);
// Whether n (or its negation) is in the pool.
bool IsPooled(int32_t n);
// The first entry given to a take; with `track`, it is closed (-2) and its
// track number stored there.  -1 when none.
int32_t TakePooledMasterpointer(int16_t* track);
// The pool's entries up to its end (tests and the recording code).
int32_t PoolEntry(int index);
int16_t PoolTrack(int index);
SongPtr PoolSong();
// Recording: gives the first free entry to a take (positive number, track).
int32_t GivePooledSlotToTake(int16_t track);

void StartRecordSequence();
void EndRecordSequence();
// For n > 0: the slot becomes the NullObject when it holds pseq or when forced.
void ReleaseSequenceSlot(int32_t n, bool force);
// The number under which pseq is listed while recording (-1 none).
int32_t RecordSequenceNumber();

}  // namespace orvandel
