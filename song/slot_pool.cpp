/*
 * Collects the numbers of free sequence slots ahead of time into one shared pool, and lists pseq
 * under such a number while recording. RefillMasterpointerPool fills the pool from the active song
 * and grows the SequenceList when slots run short. GivePooledSlotToTake then marks a number as
 * given, and TakePooledMasterpointer passes it on and closes the entry. StartRecordSequence puts
 * pseq into the first free pooled slot without marking the entry; EndRecordSequence puts the
 * NullObject back.
 */
#include "song/slot_pool.h"

#include "platform/alerts.h"
#include "song/edit_lock.h"
#include "song/environment_objects.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

// The sign of an entry is its state: a free slot is stored as its negated byte offset in the list,
// a given one as the positive offset. Offsets are multiples of 4 from 4 up, so a free entry is at
// most -4 and cannot be mistaken for kPoolClosed (-2) or kPoolEnd (-1). The extra element holds
// the end mark of a full pool.
struct Pool {
  int32_t entries[kPoolEntries + 1] = {kPoolEnd};
  int16_t tracks[kPoolEntries + 1] = {};
  SongPtr song = 0;
  int32_t recordNumber = -1;
};
Pool pool;

// Collects up to 16 free sequence slots; answers whether a 17th exists.
bool Collect(SongPtr song) {
  int count = 0;
  uint32_t size = ListSize(kSequenceList);
  Ptr32 start = ListStart(song, kSequenceList);
  // Offset 0 is passed over, since the other functions take a number of 0 or less as no slot.
  for (uint32_t off = 4; off < size; off += 4) {
    if (ListSlotRef(start + off).Item() != NullObjectOf(song)) continue;
    if (count == kPoolEntries) {
      pool.entries[count] = kPoolEnd;
      return true;
    }
    pool.tracks[count] = 0;
    pool.entries[count++] = -static_cast<int32_t>(off);
  }
  pool.entries[count] = kPoolEnd;
  return false;
}

// Grows the SequenceList by 32 free slots with one insertion.
bool GrowSequenceList(SongPtr song) {
  constexpr int32_t kSlots = 32;
  dirty();
  Ptr32 end = ListEnd(song, kSequenceList);
  if (ins(end, 4 * kSlots) != 0) {
    EndSongEdit();
    return false;
  }
  for (int i = 0; i < kSlots; ++i) ListSlotRef(end).Next(static_cast<uint32_t>(i)).SetItem(NullObjectOf(song));
  // A list start that the insertion pushed beyond `end` is set back to it; otherwise the new slots
  // would lie before an empty SequenceList instead of in it.
  for (SongListId k = kSequenceList;; k -= 4) {
    if (ListStart(song, k) > end) SongBlockRef(song).SetListStart(k, end);
    if (k == kRootSlots) break;
  }
  EndSongEdit();
  return true;
}

}  // namespace

void ClearMasterpointerPool() {
  pool.entries[0] = kPoolEnd;
  pool.song = 0;
}

void RefillMasterpointerPool() {
  SongPtr song = ActiveSong();
  if (!IsSong(song)) return;
  CurrentSongScope scope(song);
  pool.song = song;
  // Exactly 16 free slots answer false as well, so the list grows then too, and the second Collect
  // starts the pool over.
  if (Collect(song)) return;
  if (!GrowSequenceList(song)) {
    Alert(1, "[3][Low memory situation!|(Not enough Masterpointers)][EXIT]");
    return;
  }
  Collect(song);
}

bool MasterpointerPoolLow(int count) {
  if (pool.entries[0] == kPoolEnd) return false;
  int free = 0;
  for (int i = 0; i < kPoolEntries && pool.entries[i] != kPoolEnd; ++i) {
    if (pool.entries[i] < kPoolClosed) ++free;
  }
  return free <= count;
}

bool IsPooled(int32_t n) {
  if (n <= 0) return false;
  for (int i = 0; i < kPoolEntries && pool.entries[i] != kPoolEnd; ++i) {
    if (pool.entries[i] == n || pool.entries[i] == -n) return true;
  }
  return false;
}

int32_t TakePooledMasterpointer(int16_t* track) {
  if (!pool.song || pool.song != ActiveSong()) return -1;
  for (int i = 0; i < kPoolEntries && pool.entries[i] != kPoolEnd; ++i) {
    if (pool.entries[i] <= 0) continue;
    int32_t number = pool.entries[i];
    // Without `track` the entry stays as it is, and the next call answers the same number again.
    if (track) {
      *track = pool.tracks[i];
      pool.entries[i] = kPoolClosed;
    }
    return number;
  }
  return -1;
}

int32_t GivePooledSlotToTake(int16_t track) {
  for (int i = 0; i < kPoolEntries && pool.entries[i] != kPoolEnd; ++i) {
    if (pool.entries[i] >= kPoolClosed) continue;
    pool.entries[i] = -pool.entries[i];
    pool.tracks[i] = track;
    return pool.entries[i];
  }
  return -1;
}

int32_t PoolEntry(int index) { return index >= 0 && index <= kPoolEntries ? pool.entries[index] : kPoolEnd; }
int16_t PoolTrack(int index) { return index >= 0 && index <= kPoolEntries ? pool.tracks[index] : 0; }
SongPtr PoolSong() { return pool.song; }
int32_t RecordSequenceNumber() { return pool.recordNumber; }

void StartRecordSequence() {
  SongPtr song = ActiveSong();
  if (!IsSong(song)) return;
  CurrentSongScope scope(song);
  // Read before the lock is taken, because it decides below between the quiet and the full end of
  // the edit.
  bool wasValid = ReadBusyByte(song) == kBusyValid;
  dirty();
  int32_t number = -1;
  for (int i = 0; i < kPoolEntries && pool.entries[i] != kPoolEnd; ++i) {
    if (pool.entries[i] < kPoolClosed) {
      number = -pool.entries[i];
      break;
    }
  }
  int16_t folder = SongHeaderRef(song).RecordFolder();
  Ptr32 slot = number > 0 ? SongListSlot(song, kSequenceList, number) : 0;
  // A slot filled since the refill no longer holds the NullObject and is left alone.
  if (slot && folder > 0 && ListSlotRef(slot).Item() == NullObjectOf(song)) {
    Ptr32 pseq = PseqOf(song);
    ListSlotRef(slot).SetItem(pseq);
    SequenceRef(pseq).SetParent(folder);
    SequenceRef(pseq).SetInstrument(static_cast<int16_t>(CurrentInstrumentNumber()));
    pool.recordNumber = number;
  }
  if (wasValid) {
    EndSongEditQuiet();
  } else {
    EndSongEdit();
  }
}

void EndRecordSequence() {
  SongPtr song = ActiveSong();
  if (!IsSong(song)) return;
  CurrentSongScope scope(song);
  ReleaseSequenceSlot(pool.recordNumber, false);
  pool.recordNumber = -1;
}

void ReleaseSequenceSlot(int32_t n, bool force) {
  if (n <= 0) return;
  SongPtr song = CurrentSong();
  Ptr32 slot = SongListSlot(song, kSequenceList, n);
  if (!slot) return;
  // A slot that has received another sequence in the meantime keeps it unless forced.
  if (force || ListSlotRef(slot).Item() == PseqOf(song)) ListSlotRef(slot).SetItem(NullObjectOf(song));
}

}  // namespace orvandel
