// List items: create, grow, copy and delete the items of a song's lists,
// the object size rule and the slot states.
//
// Every size change goes through `ins` under the song edit lock; item
// numbers are byte offsets from the list start (multiples of 4).
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Slot states.
inline constexpr int kSlotHasEvents = 0;
inline constexpr int kSlotEmpty = 1;
inline constexpr int kSlotFree = 2;
inline constexpr int kSlotBeyond = 3;
// AppendMasterpointer's size for a slot without an item.
inline constexpr int32_t kNoItem = -1;

int seqempty(SongPtr song, SongListId list, int32_t n);
int CurSeqEmpty(SongListId list, int32_t n);
// Bytes the item occupies (the object size rule).  `item` is an address.
uint32_t ObjectSize(SongPtr song, SongListId list, Ptr32 item);
// The distance to the next item address above `item`, or the item's first
// 16-bit field when none lies above.
int32_t DistanceToNextObject(SongPtr song, Ptr32 item);
bool IsEventListList(SongPtr song, SongListId list, int32_t itemNumber);
int CheckSequenceNumber(int32_t n);
uint32_t ListSize(SongListId list);
int32_t FindObjectNumber(SongListId list, Ptr32 item);
// The environment object at `number` in `song`; 0 for a non-song, a number
// outside its list or a slot that holds the NullObject.
Ptr32 ObjectInSong(SongPtr song, int32_t number);

// `slot` is the address of a masterpointer of the current song.
int GrowOrCreateSequence(Ptr32 slot, int32_t size);
Ptr32 AppendMasterpointer(SongListId list, int32_t size);
Ptr32 GetFreeMasterpointer(SongListId list, int32_t size);
Ptr32 NewWindowLayoutItem();
Ptr32 NewSequenceSlot();
int32_t NewSequence();
Ptr32 GetOrCreateObject(SongListId list, int32_t n, int32_t size);
// Appends slots without items to the list until slot n exists (0), or
// fails with an alert (1).  Where the room is there, the missing slots go in
// with one move of the song, the block coming out as one append each would
// leave it.
int EnsureListSlot(SongListId list, int32_t n);
Ptr32 GetOrCreateSequence(int32_t n);
Ptr32 GetCycleListItem(int32_t n);
int seqdelete(SongListId list, int32_t n);
int DeleteSequence(int32_t n);
int DeleteSequenceIfEmpty(int32_t n);
int SequenceSlotState(int32_t n);
int32_t CopyObjectToList(SongPtr song, SongListId sourceList, int32_t n, SongListId targetList, int32_t targetN,
                         uint32_t flags);
int CopyObjectContents(SongPtr song, SongListId sourceList, int32_t n, SongListId targetList, int32_t targetN);
Ptr32 InsertTempoEvent(int32_t item, int32_t position, int32_t tempo, bool atEnd);
void EnsureSongTempoList();

}  // namespace orvandel
