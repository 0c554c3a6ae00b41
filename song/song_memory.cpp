/*
 * Keeps a song block packed: room is opened or closed at an address by moving everything behind
 * it, up to the record area's tail, once the pointers have been adjusted. Insertions and deletions
 * all end in ins, which checks layout, room and range before it moves anything; the wrappers add
 * overflow checks, an edit lock and an alert. An address held in a local variable across such a
 * call may be stale and has to be fetched again, as MoveObjectToEnd does.
 */
#include "song/song_memory.h"

#include <array>
#include <cstring>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "song/edit_lock.h"
#include "song/engine_hooks.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

constexpr char kNotEnoughMemory[] = "[1][Not enough memory for|operation.][Cancel]";
constexpr char kIllegalAddress[] = "[1][Damaged song!|(ins: illegal adress)][Cancel]";
constexpr char kInternalCorrection[] = "[1][Internal Correction|('dirty()')][Exit]";
constexpr char kOutOfMemory[] = "[1][Out of memory!|Couldn't insert or delete data][CANCEL]";

int16_t insFailure = 0;
std::array<Ptr32, 4> remembered{};

int Fail() {
  insFailure = 1;
  return -1;
}

}  // namespace

// Removing 100 bytes at 1000 takes 1050 to 1000 and 1200 to 1100. On an insertion a word equal to
// the address moves up too, so the new gap belongs to no slot until one is set to it.
Ptr32 RelocatedWord(Ptr32 word, Ptr32 address, int32_t n) {
  if (word < address) return word;
  if (n < 0 && word - address < static_cast<uint32_t>(-static_cast<int64_t>(n))) return address;
  return static_cast<Ptr32>(static_cast<int64_t>(word) + n);
}

int16_t InsFailureFlag() { return insFailure; }
void SetInsFailureFlag(int16_t value) { insFailure = value; }

Ptr32 GetRememberedPointer(RememberedPointer which) { return remembered[static_cast<size_t>(which)]; }
void SetRememberedPointer(RememberedPointer which, Ptr32 value) { remembered[static_cast<size_t>(which)] = value; }

bool SongLayoutSound(SongPtr song) {
  if (!IsSong(song)) return false;
  Ptr32 blockEnd = BlockEndOf(song);
  // The whole block, up to its real end, lies in the address space.
  if (blockEnd <= song || !host::InSpace(song, blockEnd - song + kBlockEndGap)) return false;
  Ptr32 nullObject = NullObjectOf(song);
  Ptr32 recvec = RecvecOf(song);
  return nullObject >= SongBlockRef(song).Masterpointers() && (nullObject - song) % 4 == 0 && recvec >= nullObject &&
         uint64_t{recvec} + kInsTailBytes <= uint64_t{blockEnd} + kBlockEndGap;
}

// pseq or the last item has no higher slot value, so its limit is the end of the six-byte cell at
// recvec.
Ptr32 ItemLimitIn(SongPtr song, Ptr32 item) {
  if (!SongLayoutSound(song)) return 0;
  Ptr32 recvecEnd = RecvecOf(song) + kEventCellSize;
  if (item < NullObjectOf(song) || item >= recvecEnd) return 0;
  Ptr32 next = NextObjectAddressIn(song, item);
  return next && next < recvecEnd ? next : recvecEnd;
}

int ins(Ptr32 address, int32_t n) {
  if (n == 0) return 0;
  SongPtr song = CurrentSong();
  if (!SongLayoutSound(song)) {
    Alert(1, kIllegalAddress);
    return Fail();
  }
  Ptr32 recvec = RecvecOf(song);
  if (n > 0) {
    // The insertion must leave more than the headroom free below the block end.
    int64_t room = int64_t{BlockEndOf(song)} - recvec - kInsertHeadroom;
    // With the block end at 10000 and recvec at 9000 the room is 744: 743 bytes pass, 744 are
    // refused. The 64-bit difference stays negative when the headroom is already used up.
    if (int64_t{n} >= room) {
      AlertUnlessQuiet(1, kNotEnoughMemory);
      return Fail();
    }
  }
  // A removal may reach up to recvec but not past it, so the end cell there survives.
  int64_t removedEnd = n < 0 ? int64_t{address} - n : int64_t{address};
  if (address < SongBlockRef(song).Masterpointers() || address > recvec || removedEnd > recvec) {
    Alert(1, kIllegalAddress);
    return Fail();
  }
  // An insertion outside an edit lock is reported but still carried out.
  if (EditLockDepth() == 0 && n > 0) Alert(1, kInternalCorrection);
  dirty();

  // Read once before the loop: the NullObject's own root slot is among the words relocated, so a
  // bound read anew could change on the way.
  Ptr32 nullObject = NullObjectOf(song);
  // Every root slot and masterpointer: the 32-bit words up to the NullObject.
  for (Ptr32 word = SongBlockRef(song).RootSlotAddress(0); word < nullObject; word += kSlotBytes) {
    ListSlotRef slot(word);
    slot.SetItem(RelocatedWord(slot.Item(), address, n));
  }
  for (Ptr32& p : remembered) {
    if (p) p = RelocatedWord(p, address, n);
  }
  EngineHooksTable().relocatePlayNodes(address, n);

  // The bytes from the address through the 32-byte tail behind recvec; the ranges overlap, hence
  // memmove.
  uint32_t count = recvec - address + kInsTailBytes;
  uint8_t* at = host::HostPtr(address);
  if (n > 0) {
    SongHeaderRef(song).SetRecvec(recvec + static_cast<uint32_t>(n));
    std::memmove(at + n, at, count);
  } else {
    uint32_t removed = static_cast<uint32_t>(-static_cast<int64_t>(n));
    // Removing 100 bytes at 1000 with recvec at 1500 gives a count of 532, of which the 432 bytes
    // from 1100 on move down.
    std::memmove(at, at + removed, count - removed);
    SongHeaderRef(song).SetRecvec(recvec - removed);
  }
  EndSongEdit();
  return 0;
}

bool HasFreeSongMemory(int32_t n) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return false;
  return int64_t{n} < int64_t{BlockEndOf(song)} - RecvecOf(song) - kInsertHeadroom;
}

bool IsTopSongMemoryLow() {
  SongPtr song = ActiveSong();
  if (!IsSong(song)) return false;
  return int64_t{RecvecOf(song)} > int64_t{BlockEndOf(song)} - kLowSongMemory;
}

// On failure this alert follows the one ins has already raised.
int InsertBytes(Ptr32 address, int32_t n) {
  dirty();
  int result = ins(address, n);
  EndSongEdit();
  if (result != 0) AlertUnlessQuiet(1, kOutOfMemory);
  return result;
}

int InsertEventSpace(Ptr32 address, int32_t count) {
  // Bounds the count so that six bytes a cell cannot overflow. ins is not reached on this path, so
  // the failure flag is set here.
  if (count < 0 || count > INT32_MAX / static_cast<int32_t>(kEventCellSize)) {
    insFailure = 1;
    AlertUnlessQuiet(1, kOutOfMemory);
    return -1;
  }
  return InsertBytes(address, count * static_cast<int32_t>(kEventCellSize));
}

int DeleteBytes(Ptr32 address, int32_t n) {
  // INT32_MIN has no positive counterpart, so it cannot be negated for the call below.
  if (n == INT32_MIN) {
    insFailure = 1;
    AlertUnlessQuiet(1, kOutOfMemory);
    return -1;
  }
  return InsertBytes(address, -n);
}

Ptr32 NextObjectAddress(Ptr32 address) { return NextObjectAddressIn(CurrentSong(), address); }

// Scans every slot, as the slots are not sorted by item address. Empty slots hold 0 and can never
// be above the address.
Ptr32 NextObjectAddressIn(SongPtr song, Ptr32 address) {
  if (!SongLayoutSound(song)) return 0;
  Ptr32 best = 0;
  Ptr32 end = NullObjectOf(song);
  for (Ptr32 word = SongBlockRef(song).RootSlotAddress(0); word < end; word += kSlotBytes) {
    Ptr32 v = ListSlotRef(word).Item();
    if (v > address && (best == 0 || v < best)) best = v;
  }
  return best;
}

// Opens a gap at the target, copies the item into it, redirects its slot and closes the old place,
// so free memory for a second copy is needed meanwhile. With pseq at 5000 and a 200-byte item at
// 3000, the copy lands at 5000 and pseq at 5200; closing the old place brings them to 4800 and
// 5000.
int MoveObjectToEnd(SongListId list, int32_t item, bool toFront) {
  SongPtr song = CurrentSong();
  Ptr32 at = GetItem(list, item);
  if (!at) return 1;
  uint32_t size = ObjectSize(song, list, at);
  Ptr32 target = 0;
  if (!toFront) {
    target = PseqOf(song);
  } else {
    Ptr32 nullObject = NullObjectOf(song);
    target = SequenceRef(nullObject).Events() + kEventCellSize;
    // Only when the next object starts right behind the NullObject's single end cell is the target
    // a boundary between objects.
    if (NextObjectAddress(nullObject) != target) return 1;
  }
  if (at == target) return 0;
  if (size == 0 || size > INT32_MAX) return 1;
  dirty();
  if (ins(target, static_cast<int32_t>(size)) != 0) {
    EndSongEdit();
    return 1;
  }
  // The insertion has moved the item if it lay above the target, as it does with toFront.
  at = GetItem(list, item);
  Ptr32 slot = SongListSlot(song, list, item);
  std::memmove(host::HostPtr(target), host::HostPtr(at), size);
  // The slot must name the copy before the old bytes go, or the removal would leave it at the
  // start of the closed range.
  ListSlotRef(slot).SetItem(target);
  int result = ins(at, -static_cast<int32_t>(size)) == 0 ? 0 : 1;
  EndSongEdit();
  return result;
}

}  // namespace orvandel
