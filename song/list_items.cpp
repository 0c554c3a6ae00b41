#include "song/list_items.h"

#include <cstring>
#include <vector>

#include "platform/alerts.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/list_item.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_objects.h"

namespace orvandel {
namespace {

constexpr char kNotEnoughToCreate[] = "[3][Not enough memory|to create object][ABORT]";

bool IsEndMarker(uint32_t word) { return static_cast<int32_t>(word) >= static_cast<int32_t>(kEndMarkerThreshold); }

bool ItemInArea(SongPtr song, Ptr32 item) {
  return item >= NullObjectOf(song) && item <= PseqOf(song) && InSongBlock(song, item, 2);
}

// Object 0 of the EnvObjectList, 0 when the list is empty.
Ptr32 ObjectZero(SongPtr song) {
  Ptr32 item = GetSongItem(song, kEnvObjectList, 0);
  return item && item != NullObjectOf(song) ? item : 0;
}

// A slot is free when it holds the NullObject (in the EnvObjectList also
// object 0's address, except slot 0 itself) or an address outside the item
// area, which no item can be reached by.
bool SlotIsFree(SongPtr song, Ptr32 slot) {
  Ptr32 item = ListSlotRef(slot).Item();
  if (item == NullObjectOf(song) || !ItemInArea(song, item)) return true;
  Ptr32 envStart = ListStart(song, kEnvObjectList);
  if (slot > envStart && slot < ListEnd(song, kEnvObjectList) && item == ObjectZero(song)) return true;
  return false;
}

// The value a freed slot of a list holds.
Ptr32 FreeSlotValue(SongPtr song, SongListId list) {
  if (list == kEnvObjectList) {
    Ptr32 zero = ObjectZero(song);
    if (zero) return zero;
  }
  return NullObjectOf(song);
}

}  // namespace

int seqempty(SongPtr song, SongListId list, int32_t n) {
  if (n < 0) {
    Alert(1, "[1][Illegal index in seqempty][Exit]");
    return kSlotBeyond;
  }
  Ptr32 slot = SongListSlot(song, list, n);
  if (!slot) return kSlotBeyond;
  // A free object slot names object 0: it must never be taken for object 0.
  if (SlotIsFree(song, slot)) return kSlotFree;
  ListItemRef item(ListSlotRef(slot).Item());
  int16_t length = item.Size();
  if (length < 0) {
    int32_t fixed = DistanceToNextObject(song, item.Address());
    if (fixed < 2 || fixed > 32767) fixed = 4096;
    FormatAlert(1, "[1][Fixing Object Size:| % -> %][OK]", static_cast<int32_t>(length), fixed);
    item.SetSize(fixed);
    length = static_cast<int16_t>(fixed);
  }
  Ptr32 first = item.Address() + static_cast<uint32_t>(length);
  // A header length that leads past the record area's end marker has no
  // readable events.
  if (length < 2 || first > RecvecOf(song) || !InSongBlock(song, first, 4)) return kSlotEmpty;
  return IsEndMarker(EventCellRef(first).Word()) ? kSlotEmpty : kSlotHasEvents;
}

int CurSeqEmpty(SongListId list, int32_t n) { return seqempty(CurrentSong(), list, n); }

int32_t DistanceToNextObject(SongPtr song, Ptr32 item) {
  Ptr32 next = NextObjectAddressIn(song, item);
  if (next) return static_cast<int32_t>(next - item);
  return ListItemRef(item).Size();
}

bool IsEventListList(SongPtr, SongListId list, int32_t itemNumber) {
  switch (list) {
    case kSequenceList:
    case kSignatureList:
    case kTempoList:
    case kUndoEventList:
    case kCycleList:
      return true;
    case kGlobalObjectList:
      return itemNumber == 16 || itemNumber == 76;
    default:
      return false;
  }
}

uint32_t ObjectSize(SongPtr song, SongListId list, Ptr32 item) {
  if (!IsSong(song) || !ItemInArea(song, item)) return 0;
  uint16_t raw = ListItemRef(item).RawSize();
  // A song that fails the layout check has no trustworthy end for any item:
  // its items are not measured by their neighbours or their events.
  if (list == kCountedRecordList && raw == kItemSizeIsDistance) {
    Ptr32 bound = ItemLimitIn(song, item);
    return bound ? bound - item : 0;
  }
  int16_t first = static_cast<int16_t>(raw);
  if (first < 4) return 2;
  int32_t number = list == kGlobalObjectList ? FindObjectNumber(list, item) : 0;
  if (IsEventListList(song, list, number)) {
    Ptr32 bound = ItemLimitIn(song, item);
    if (!bound) return 0;
    Ptr32 cell = item + static_cast<uint32_t>(first);
    for (; cell + kEventCellSize <= bound; cell += kEventCellSize) {
      if (IsEndMarker(EventCellRef(cell).Word())) return cell + kEventCellSize - item;
    }
    // No end marker before the next item: the item reaches up to it.
    return bound > item ? bound - item : static_cast<uint32_t>(first);
  }
  return static_cast<uint32_t>(first);
}

int CheckSequenceNumber(int32_t n) {
  if (n < 0 || (n & 3)) {
    Alert(1, "[3][Illegal sequence number][CANCEL]");
    return 1;
  }
  return 0;
}

uint32_t ListSize(SongListId list) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  Ptr32 start = ListStart(song, list);
  Ptr32 end = ListEnd(song, list);
  Ptr32 nullObject = NullObjectOf(song);
  // The slots of a list lie between the masterpointers' start and the
  // NullObject, inside the block.
  if (start < SongBlockRef(song).Masterpointers() || !InSongBlock(song, nullObject, 0)) return 0;
  return end > start && end <= nullObject ? end - start : 0;
}

Ptr32 ObjectInSong(SongPtr song, int32_t number) {
  if (!IsSong(song) || number < 0 || (number & 3) != 0) return 0;
  Ptr32 start = ListStart(song, kEnvObjectList);
  Ptr32 end = ListEnd(song, kEnvObjectList);
  if (start + static_cast<uint32_t>(number) + 4 > end) return 0;
  Ptr32 item = ListSlotRef(start + static_cast<uint32_t>(number)).Item();
  if (!item || item == NullObjectOf(song)) return 0;
  return item;
}

int32_t FindObjectNumber(SongListId list, Ptr32 item) {
  SongPtr song = CurrentSong();
  uint32_t size = ListSize(list);
  Ptr32 start = size ? ListStart(song, list) : 0;
  for (uint32_t off = 0; off < size; off += 4) {
    if (ListSlotRef(start + off).Item() == item) return static_cast<int32_t>(off);
  }
  return -1;
}

int GrowOrCreateSequence(Ptr32 slot, int32_t size) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || !slot) return -1;
  if (size == 0 || size == 1) size = kFreshSequenceBytes;
  if (size < 2 || size > 32767) {
    Alert(1, "[3][Couldn't create Sequence][CANCEL]");
    return -1;
  }
  if (SlotIsFree(song, slot)) {
    dirty();
    int result;
    {
      QuietAlertScope quiet;
      result = ins(PseqOf(song), size);
    }
    if (result != 0) {
      EndSongEdit();
      Alert(1, "[3][Couldn't create Sequence][CANCEL]");
      return -1;
    }
    // The new item lies where pseq was; pseq has moved up by size.
    Ptr32 item = PseqOf(song) - static_cast<uint32_t>(size);
    ListSlotRef(slot).SetItem(item);
    if (size == static_cast<int32_t>(kFreshSequenceBytes)) {
      InitSequence(item);
    } else {
      std::memset(host::HostPtr(item), 0, static_cast<size_t>(size));
      ListItemRef(item).SetSize(size);
    }
    EndSongEdit();
    return 1;
  }
  Ptr32 item = ListSlotRef(slot).Item();
  int16_t length = ListItemRef(item).Size();
  if (size == static_cast<int32_t>(kFreshSequenceBytes) && length == static_cast<int16_t>(MSEQ)) return 0;
  int32_t grow = size - length;
  if (grow <= 0 || length < 2) return 0;
  dirty();
  if (ins(item + static_cast<uint32_t>(length), grow) != 0) {
    EndSongEdit();
    Alert(1, "[3][Couldn't increase Sequence][CANCEL]");
    return -1;
  }
  std::memset(host::HostPtr(item + static_cast<uint32_t>(length)), 0, static_cast<size_t>(grow));
  ListItemRef(item).SetSize(size);
  EndSongEdit();
  return 0;
}

Ptr32 AppendMasterpointer(SongListId list, int32_t size) {
  SongPtr song = CurrentSong();
  if (!IsSong(song) || list < kRootSlots || list > kLastList || (list - kRootSlots) % 4) return 0;
  dirty();
  Ptr32 slot = ListEnd(song, list);
  if (ins(slot, 4) != 0) {
    EndSongEdit();
    return 0;
  }
  ListSlotRef(slot).SetItem(FreeSlotValue(song, list));
  // Every start the insertion moved past the new slot (this list's own
  // start when it was empty, and earlier empty lists) goes back to it.
  for (SongListId k = list;; k -= 4) {
    if (ListStart(song, k) > slot) SongBlockRef(song).SetListStart(k, slot);
    if (k == kRootSlots) break;
  }
  Ptr32 result = slot;
  if (size != kNoItem && GrowOrCreateSequence(slot, size) != 1) {
    Alert(1, kNotEnoughToCreate);
    result = 0;
  }
  EndSongEdit();
  return result;
}

Ptr32 GetFreeMasterpointer(SongListId list, int32_t size) {
  SongPtr song = CurrentSong();
  uint32_t listSize = ListSize(list);
  Ptr32 start = listSize ? ListStart(song, list) : 0;
  for (uint32_t off = 0; off < listSize; off += 4) {
    Ptr32 slot = start + off;
    if (ListSlotRef(slot).Item() != NullObjectOf(song)) continue;
    if (list == kSequenceList && IsPooled(static_cast<int32_t>(off))) continue;
    if (GrowOrCreateSequence(slot, size) != 1) {
      Alert(1, kNotEnoughToCreate);
      return 0;
    }
    return slot;
  }
  return AppendMasterpointer(list, size);
}

Ptr32 NewWindowLayoutItem() { return GetFreeMasterpointer(kWindowLayoutList, 142); }
Ptr32 NewSequenceSlot() { return GetFreeMasterpointer(kSequenceList, 0); }

int32_t NewSequence() {
  Ptr32 slot = NewSequenceSlot();
  if (!slot) return 0;
  return static_cast<int32_t>(slot - ListStart(CurrentSong(), kSequenceList));
}

namespace {

// The slots EnsureListSlot would append one at a time, missing up to slot
// `n`: 0 when the list's bounds are not whole slots or slot n exists.
uint32_t MissingListSlots(SongPtr song, SongListId list, int32_t n) {
  Ptr32 start = ListStart(song, list);
  Ptr32 end = ListEnd(song, list);
  if (end < start || (end - start) % kSlotBytes != 0 || static_cast<uint32_t>(n) < end - start) return 0;
  return (static_cast<uint32_t>(n) - (end - start)) / kSlotBytes + 1;
}

// Appends `count` slots without items to the list with one insertion, the
// block coming out as `count` AppendMasterpointer calls leave it: each new
// slot holds the list's free value, and every start those calls would set
// back to their new slot is set back to the first.  The caller made sure
// the song has the room.  False when the insertion fails (as the first of
// the single appends would).
bool AppendEmptyMasterpointers(SongListId list, uint32_t count) {
  SongPtr song = CurrentSong();
  dirty();
  Ptr32 slot = ListEnd(song, list);
  if (ins(slot, static_cast<int32_t>(count * kSlotBytes)) != 0) {
    EndSongEdit();
    return false;
  }
  Ptr32 value = FreeSlotValue(song, list);
  for (uint32_t i = 0; i < count; ++i) ListSlotRef(slot + i * kSlotBytes).SetItem(value);
  for (SongListId k = list;; k -= 4) {
    if (ListStart(song, k) > slot) SongBlockRef(song).SetListStart(k, slot);
    if (k == kRootSlots) break;
  }
  EndSongEdit();
  return true;
}

}  // namespace

int EnsureListSlot(SongListId list, int32_t n) {
  SongPtr song = CurrentSong();
  if (n < 0 || (n & 3) || !IsSong(song)) return 1;
  bool validList = list >= kRootSlots && list <= kLastList && (list - kRootSlots) % 4 == 0;
  while (!SongListSlot(song, list, n)) {
    if (n > kMaxSequenceNumber) {
      Alert(1, "[1][Running out of sequences][CANCEL]");
      return 1;
    }
    // Many missing slots go in at once where the room for all of them is
    // there (one move of the song instead of one per slot); else one at a
    // time, as far as the room goes.
    uint32_t missing = validList ? MissingListSlots(song, list, n) : 0;
    bool appended = missing > 1 && HasFreeSongMemory(static_cast<int32_t>(missing * kSlotBytes))
                        ? AppendEmptyMasterpointers(list, missing)
                        : AppendMasterpointer(list, kNoItem) != 0;
    if (!appended) {
      Alert(1, "[1][Couldn't create sequence|Out of memory][CANCEL]");
      return 1;
    }
  }
  return 0;
}

Ptr32 GetOrCreateObject(SongListId list, int32_t n, int32_t size) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  if (list == kEnvObjectList) {
    Ptr32 slot = SongListSlot(song, list, n);
    if (slot && !SlotIsFree(song, slot)) return ListSlotRef(slot).Item();
  }
  if (EnsureListSlot(list, n) != 0) return 0;
  Ptr32 slot = SongListSlot(song, list, n);
  if (!slot || GrowOrCreateSequence(slot, size) < 0) return 0;
  return GetItem(list, n);
}

Ptr32 GetOrCreateSequence(int32_t n) { return GetOrCreateObject(kSequenceList, n, 0); }
Ptr32 GetCycleListItem(int32_t n) { return GetOrCreateObject(kCycleList, n, 0); }

int seqdelete(SongListId list, int32_t n) {
  if (CheckSequenceNumber(n) != 0) return kSlotBeyond;
  SongPtr song = CurrentSong();
  int state = seqempty(song, list, n);
  if (state > kSlotEmpty) return state;
  Ptr32 slot = SongListSlot(song, list, n);
  Ptr32 item = ListSlotRef(slot).Item();
  int16_t length = ListItemRef(item).Size();
  bool objectZero = list == kEnvObjectList && n == 0;
  // Free object slots name object 0: without it they name the NullObject.
  // They are found before the removal, after which their old value is the
  // address of the item that moves into object 0's place.
  std::vector<Ptr32> namingZero;
  if (objectZero) {
    uint32_t size = ListSize(list);
    Ptr32 start = ListStart(song, list);
    for (uint32_t off = 4; off < size; off += 4) {
      if (ListSlotRef(start + off).Item() == item) namingZero.push_back(start + off);
    }
  }
  if (length <= 0) {
    Alert(1, "[3][Error in seqdelete|negative size][Cancel]");
    dirty();
  } else {
    uint32_t bytes = ObjectSize(song, list, item);
    if (length < 60 || length > 120) {
      int32_t distance = DistanceToNextObject(song, item);
      if (distance > 0 && static_cast<uint32_t>(distance) != bytes) bytes = static_cast<uint32_t>(distance);
    }
    dirty();
    if (bytes > 0 && bytes <= static_cast<uint32_t>(INT32_MAX)) ins(item, -static_cast<int32_t>(bytes));
  }
  for (Ptr32 free : namingZero) ListSlotRef(free).SetItem(NullObjectOf(song));
  ListSlotRef(slot).SetItem(objectZero ? NullObjectOf(song) : FreeSlotValue(song, list));
  EndSongEdit();
  return 0;
}

int DeleteSequence(int32_t n) { return seqdelete(kSequenceList, n); }

int DeleteSequenceIfEmpty(int32_t n) {
  if (SequenceSlotState(n) == kSlotHasEvents) return 0;
  seqdelete(kSequenceList, n);
  return 1;
}

int SequenceSlotState(int32_t n) { return CurSeqEmpty(kSequenceList, n); }

int CopyObjectContents(SongPtr song, SongListId sourceList, int32_t n, SongListId targetList, int32_t targetN) {
  SongPtr target = CurrentSong();
  if (!song) song = target;
  if ((n & 3) || (targetN & 3) || n < 0 || targetN < 0) return 0;
  Ptr32 dst = GetItem(targetList, targetN);
  Ptr32 src = GetSongItem(song, sourceList, n);
  if (!dst || dst == NullObjectOf(target) || !src || src == NullObjectOf(song)) return 0;
  int32_t c = ListItemRef(src).Size();
  int32_t d = ListItemRef(dst).Size();
  if (c < 2 || d < 2 || !InSongBlock(song, src, static_cast<uint32_t>(c))) return 1;
  dirty();
  if (c != d) {
    int result = c > d ? ins(dst + static_cast<uint32_t>(d), c - d) : ins(dst + static_cast<uint32_t>(c), c - d);
    if (result != 0) {
      EndSongEdit();
      return 1;
    }
    // Look both up again: the source may have moved with the insertion.
    dst = GetItem(targetList, targetN);
    src = GetSongItem(song, sourceList, n);
  }
  std::memmove(host::HostPtr(dst), host::HostPtr(src), static_cast<size_t>(c & ~1));
  if (targetList == kSequenceList) EditorHooksTable().clearStyleCachesOfCopy(song, src, dst);
  EndSongEdit();
  return 0;
}

int32_t CopyObjectToList(SongPtr song, SongListId sourceList, int32_t n, SongListId targetList, int32_t targetN,
                         uint32_t flags) {
  SongPtr current = CurrentSong();
  if (!song) song = current;
  Ptr32 src = GetSongItem(song, sourceList, n);
  if (!src || src == NullObjectOf(song)) return -1;
  bool withEvents = (flags & 1) != 0;
  int32_t size = withEvents || IsEventListList(current, targetList, targetN) ? 1 : ListItemRef(src).Size();
  int32_t number = -1;
  if (targetN >= 0) {
    int state = CurSeqEmpty(targetList, targetN);
    if (state >= kSlotFree && GetOrCreateObject(targetList, targetN, size)) number = targetN;
  }
  if (number < 0) {
    Ptr32 slot = GetFreeMasterpointer(targetList, size);
    if (!slot) {
      Alert(1, "[1][Couldn't create Sequence][ABORT]");
      return -1;
    }
    number = static_cast<int32_t>(slot - ListStart(current, targetList));
  }
  if (CopyObjectContents(song, sourceList, n, targetList, number) != 0) return -1;
  if (!withEvents) return number;
  if (CopyEvents(song, sourceList, n, targetList, number, 0x4C0u | (flags & 0x2030u)) != 0) {
    seqdelete(targetList, number);
    return -1;
  }
  if (targetList == kSequenceList && IsFolder(number)) {
    EditorHooksTable().checkLaunchTrackNumbers(number - 4);
    RefreshObjectsFromTracks(number);
  }
  return number;
}

Ptr32 InsertTempoEvent(int32_t item, int32_t position, int32_t tempo, bool atEnd) {
  Ptr32 header = GetOrCreateObject(kTempoList, item, 0);
  SongPtr song = CurrentSong();
  if (!header || header == NullObjectOf(song)) return 0;
  if (tempo < 500) {
    Alert(1, "[1][Tempo too small][Exit]");
    tempo = 500;
  }
  int32_t sevstart = SequenceRef(header).Sevstart();
  Ptr32 bound = ItemLimitIn(song, header);
  if (!bound || sevstart < 2) return 0;
  // Deselect every event and find the place: before the first event that
  // lies later, or before the end marker.  The engine reads the cells while
  // it plays: they change inside the edit lock only.
  dirty();
  Ptr32 at = 0;
  for (Ptr32 cell = header + static_cast<uint32_t>(sevstart); cell + kEventCellSize <= bound; cell += kEventCellSize) {
    uint32_t word = CellWord(cell);
    SetCellSelected(cell, false);
    if (IsEndMarker(word)) {
      if (!at) at = cell;
      break;
    }
    if (!atEnd && !at && static_cast<int32_t>(word) >= 0 &&
        (word & 0xFFFFFF00u) > (static_cast<uint32_t>(position) & 0xFFFFFF00u))
      at = cell;
  }
  if (!at) {
    EndSongEditQuiet();
    return 0;
  }
  uint32_t offset = at - header;
  if (InsertEventSpace(at, 3) != 0) {
    EndSongEdit();
    return 0;
  }
  header = GetItem(kTempoList, item);
  at = header + offset;
  // Time 0 with time-cell data 2; the new event is the one selected.
  MakeTempoEvent(at, position, 0, tempo, 2);
  SetCellSelected(at, true);
  EndSongEdit();
  FirstEvent(kTempoList, item);
  return at;
}

void EnsureSongTempoList() {
  if (CurSeqEmpty(kTempoList, 0) < kSlotFree) return;
  SongPtr song = CurrentSong();
  int32_t tempo = IsSong(song) ? SongHeaderRef(song).Tempo() : kDefaultTempo;
  InsertTempoEvent(0, kPositionBar1, tempo, false);
}

}  // namespace orvandel
