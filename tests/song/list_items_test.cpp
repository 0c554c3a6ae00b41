/*
 * Checks the song block's numbered item lists: how slots are added, looked up, freed, copied and
 * pooled, and what happens to the bytes around them. An item number is the byte offset of its
 * four-byte slot in the list, so valid numbers are multiples of 4 and a list's size is counted in
 * bytes. Creating or deleting an item moves data in the block, so the tests fetch item addresses
 * again after such a step. Edits run between dirty() and EndSongEdit(), and several tests check
 * that the edit lock is back at depth 0. PoolTest builds on the same fixture for the free slots
 * kept ready for recording.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "song/environment_objects.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "song/song_memory.h"
#include "song_fixture.h"

namespace orvandel::testing {
namespace {

class ListItemsTest : public SongFixture {
 protected:
  void TearDown() override {
    // The pool's state is held apart from the song block, so it is emptied before the fixture
    // takes the song down.
    ClearMasterpointerPool();
    SongFixture::TearDown();
  }
  void AddEvents(int32_t n, int cells) {
    Ptr32 h = GetSeqPtr(n);
    dirty();
    // The header's first field is its length, so adding it to the item's address gives the first
    // event's place. The space opens there, in front of whatever the list holds.
    ASSERT_EQ(InsertEventSpace(h + static_cast<uint32_t>(host::LoadS16(h)), cells), 0);
    // The insertion may have moved the sequence, so its address is read again before the cells are
    // written.
    h = GetSeqPtr(n);
    for (int i = 0; i < cells; ++i) {
      // The fixed 148 matches the header of a newly created sequence. The cells are notes at
      // 0x960000, 0x961000 and so on, with key 60 (0x3C) and velocity 64 (0x40).
      host::Store32(h, 148 + 6 * i, (0x960000u + 0x1000u * i) | 0x90u);
      host::Store16(h, 148 + 6 * i + 4, 0x3C40);
    }
    EndSongEdit();
  }
};

TEST_F(ListItemsTest, SlotStates) {
  GetOrCreateSequence(4);
  GetOrCreateSequence(8);
  AddEvents(8, 2);
  // Creating item 4 first also made slot 0, which exists but holds nothing; that is a different
  // state from a sequence without events.
  EXPECT_EQ(CurSeqEmpty(kSequenceList, 0), kSlotFree);
  EXPECT_EQ(CurSeqEmpty(kSequenceList, 4), kSlotEmpty);
  EXPECT_EQ(CurSeqEmpty(kSequenceList, 8), kSlotHasEvents);
  EXPECT_EQ(CurSeqEmpty(kSequenceList, static_cast<int32_t>(ListSize(kSequenceList))), kSlotBeyond);
  EXPECT_TRUE(alerts().empty()) << "n = list size answers 3 without an alert";
  // A negative number gets the same answer as one at the list's size, but it raises an alert as
  // well.
  EXPECT_EQ(CurSeqEmpty(kSequenceList, -4), kSlotBeyond);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Illegal index in seqempty][Exit]"});
}

TEST_F(ListItemsTest, ANegativeHeaderLengthIsRepairedToTheDistance) {
  GetOrCreateSequence(4);
  GetOrCreateSequence(8);
  // An empty sequence takes 154 bytes, a header of 148 and an end marker of 6, and that distance
  // to the next item replaces the damaged length. The events are then looked for past the
  // sequence's own end marker, which is why it reads as having some.
  host::Store16(GetSeqPtr(4), 0, static_cast<uint16_t>(-5));
  EXPECT_EQ(CurSeqEmpty(kSequenceList, 4), kSlotHasEvents) << "the 154-byte distance points at the next item";
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Fixing Object Size:| -5 -> 154][OK]"});
  EXPECT_EQ(host::LoadS16(GetSeqPtr(4)), 154);
}

TEST_F(ListItemsTest, ObjectSizeRule) {
  GetOrCreateSequence(4);
  AddEvents(4, 3);
  Ptr32 seq = GetSeqPtr(4);
  // Header, three events and end marker: 148 + 18 + 6 = 172 bytes.
  EXPECT_EQ(ObjectSize(song, kSequenceList, seq), 148u + 3 * 6 + 6);
  Ptr32 marker = GetOrCreateObject(kMarkerList, 0, 40);
  // Items of this list have no events, so the first field alone gives the size, and any value
  // below 4 counts as 2.
  EXPECT_EQ(ObjectSize(song, kMarkerList, marker), 40u);
  host::Store16(marker, 0, 3);
  EXPECT_EQ(ObjectSize(song, kMarkerList, marker), 2u) << "a first field below 4";
  Ptr32 counted = GetOrCreateObject(kCountedRecordList, 0, 60);
  // With 0x8000 in the first field the size comes from the distance to the next item, here the 60
  // bytes it was created with.
  host::Store16(counted, 0, 0x8000);
  EXPECT_EQ(ObjectSize(song, kCountedRecordList, counted), static_cast<uint32_t>(DistanceToNextObject(song, counted)));
  EXPECT_EQ(DistanceToNextObject(song, counted), 60);
  Ptr32 global16 = GetOrCreateObject(kGlobalObjectList, 16, 0);
  // Whether an item holds events can depend on its number and not just its list: 16 of the global
  // objects does, 12 doesn't. An empty one measures 148 + 6 = 154 bytes.
  EXPECT_TRUE(IsEventListList(song, kGlobalObjectList, 16));
  EXPECT_FALSE(IsEventListList(song, kGlobalObjectList, 12));
  EXPECT_EQ(ObjectSize(song, kGlobalObjectList, GetItem(kGlobalObjectList, 16)), 154u);
  (void)global16;
}

TEST_F(ListItemsTest, CreatingItem40OfAnEmptyListAppendsElevenSlots) {
  ASSERT_EQ(ListSize(kMarkerList), 0u);
  Ptr32 item = GetOrCreateObject(kMarkerList, 40, 0);
  ASSERT_NE(item, 0u);
  // Slots 0 to 40 are eleven slots of four bytes, 44 in all. The ten below the requested one are
  // left free.
  EXPECT_EQ(ListSize(kMarkerList), 44u);
  for (int32_t n = 0; n < 40; n += 4) EXPECT_EQ(CurSeqEmpty(kMarkerList, n), kSlotFree) << n;
  EXPECT_EQ(GetItem(kMarkerList, 40), item);
  EXPECT_EQ(SeqName(item), " Sequence");
  // The lists around it are still empty and in order.
  EXPECT_EQ(ListSize(kTextStyleList), 0u);
  // Neighbouring lists share their border, so a grown list must push the starts of the lists after
  // it.
  EXPECT_EQ(ListEnd(song, kTextStyleList), ListStart(song, kMarkerList));
  EXPECT_EQ(ListEnd(song, kMarkerList), ListStart(song, 1916));
}

TEST_F(ListItemsTest, ASequenceInAFreeSlotGoesRightBelowPseq) {
  GetOrCreateSequence(4);
  GetOrCreateSequence(8);
  GetOrCreateSequence(12);
  EXPECT_EQ(seqdelete(kSequenceList, 8), 0);
  EXPECT_EQ(CurSeqEmpty(kSequenceList, 8), kSlotFree);
  ASSERT_NE(GetOrCreateSequence(8), 0u);
  // The new sequence takes its old number but not its old place: its 154 bytes end where pseq
  // begins. The order of the numbers therefore says nothing about the order in memory.
  EXPECT_EQ(GetSeqPtr(8) + 154, PseqOf(song));
  EXPECT_GT(GetSeqPtr(8), GetSeqPtr(12));
}

TEST_F(ListItemsTest, DeletingAnObjectPointsItsSlotAtObjectZero) {
  Ptr32 slot4 = AllocEnvironmentObject(0, -1, 4, 0);
  ASSERT_NE(slot4, 0u);
  ASSERT_NE(AllocEnvironmentObject(9, -1, 8, 0), 0u);
  EXPECT_EQ(EnvObjectRef(GetEnvObject(4)).Type(), 0);
  EXPECT_EQ(EnvObjectRef(GetEnvObject(4)).Size(), 132);
  EXPECT_EQ(seqdelete(kEnvObjectList, 4), 0);
  Ptr32 object0 = GetEnvObject(0);
  // The slot is read directly because it must hold object 0's address itself, not merely be
  // answered that way by GetEnvObject.
  EXPECT_EQ(host::Load32(ListStart(song, kEnvObjectList) + 4), object0);
  EXPECT_EQ(GetEnvObject(4), object0);
  EXPECT_EQ(EnvObjectRef(GetEnvObject(8)).Type(), 9);
  EXPECT_EQ(CurSeqEmpty(kEnvObjectList, 4), kSlotFree);
  // A free slot names object 0, so a second delete has to recognise that before it removes
  // anything; otherwise object 0 would go.
  EXPECT_EQ(seqdelete(kEnvObjectList, 4), kSlotFree) << "a free slot, not object 0";
  EXPECT_EQ(GetEnvObject(0), object0);
  EXPECT_EQ(EnvObjectRef(object0).Type(), 3);
  // A new object of any number takes the first free number from 64 on.
  Ptr32 slot = AllocEnvironmentObject(0, -1, -1, 0);
  // Number 4 is free again at this point, yet -1 as the wanted number passes over it.
  EXPECT_EQ(slot - ListStart(song, kEnvObjectList), 64u);
}

TEST_F(ListItemsTest, SeqdeleteResults) {
  // 6 is not a multiple of 4, so it can't name a slot.
  EXPECT_EQ(seqdelete(kSequenceList, 6), kSlotBeyond);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[3][Illegal sequence number][CANCEL]"});
  EXPECT_EQ(seqdelete(kSequenceList, 0), kSlotBeyond) << "the list is empty";
  GetOrCreateSequence(4);
  GetOrCreateSequence(8);
  EXPECT_EQ(seqdelete(kSequenceList, 0), kSlotFree);
  EXPECT_EQ(seqdelete(kSequenceList, 400), kSlotBeyond);
  Ptr32 recvec = RecvecOf(song);
  // A header length of 0 makes the computed size unusable. The slot is given up but the bytes
  // stay, since removing a wrong count would damage the items above.
  host::Store16(GetSeqPtr(4), 0, 0);
  EXPECT_EQ(seqdelete(kSequenceList, 4), 0);
  EXPECT_EQ(alerts().back(), "[3][Error in seqdelete|negative size][Cancel]");
  EXPECT_EQ(RecvecOf(song), recvec) << "only the slot is freed";
  EXPECT_EQ(CurSeqEmpty(kSequenceList, 4), kSlotFree);
  EXPECT_EQ(DeleteSequence(8), 0);
  // A sound empty sequence gives back its 154 bytes, and recvec, above the items, comes down by as
  // much.
  EXPECT_EQ(RecvecOf(song), recvec - 154);
  EXPECT_EQ(EditLockDepth(), 0);
}

TEST_F(ListItemsTest, DeleteSequenceIfEmpty) {
  GetOrCreateSequence(4);
  GetOrCreateSequence(8);
  AddEvents(8, 1);
  // The result tells whether the sequence was deleted: 0 for one kept because it has events, 1 for
  // one removed.
  EXPECT_EQ(DeleteSequenceIfEmpty(8), 0);
  EXPECT_EQ(SequenceSlotState(8), kSlotHasEvents);
  EXPECT_EQ(DeleteSequenceIfEmpty(4), 1);
  EXPECT_EQ(SequenceSlotState(4), kSlotFree);
}

TEST_F(ListItemsTest, GrowingAHeaderInsertsClearedBytesBeforeTheEvents) {
  GetOrCreateSequence(4);
  AddEvents(4, 2);
  Ptr32 slot = ListStart(song, kSequenceList) + 4;
  EXPECT_EQ(GrowOrCreateSequence(slot, 154), 0) << "a template sequence: nothing to do";
  // A nonzero byte at 148 makes sure the loop below sees real clearing and not bytes that happened
  // to be 0.
  host::Store8(GetSeqPtr(4), 148, 0x90);
  // The header grows from 148 to 200 bytes, so 52 cleared bytes go in and the first event moves
  // from offset 148 to 200.
  EXPECT_EQ(GrowOrCreateSequence(slot, 200), 0);
  Ptr32 h = GetSeqPtr(4);
  EXPECT_EQ(host::LoadS16(h), 200);
  for (uint32_t i = 148; i < 200; ++i) EXPECT_EQ(host::Load8(h, i), 0) << i;
  EXPECT_EQ(host::Load32(h, 200), 0x960090u) << "the events follow the grown header";
  EXPECT_EQ(CheckSequence(h), 1);
}

TEST_F(ListItemsTest, CopyObjectToListWithAndWithoutEvents) {
  GetOrCreateSequence(4);
  AddEvents(4, 3);
  SetSeqName(GetSeqPtr(4), " original");
  GetOrCreateSequence(0);
  // The target -1 asks for any free slot; 0 and 4 are taken, so the copy becomes 8. The last
  // argument 1 brings the events along, and 0 further down copies the header only.
  int32_t copy = CopyObjectToList(0, kSequenceList, 4, kSequenceList, -1, 1);
  ASSERT_EQ(copy, 8) << "the first free slot";
  EXPECT_EQ(SeqName(GetSeqPtr(copy)), " original");
  EXPECT_EQ(ObjectSize(song, kSequenceList, GetSeqPtr(copy)), 148u + 4 * 6);
  EXPECT_EQ(std::memcmp(host::HostPtr(GetSeqPtr(copy) + 148), host::HostPtr(GetSeqPtr(4) + 148), 18), 0);
  int32_t header = CopyObjectToList(0, kSequenceList, 4, kSequenceList, 40, 0);
  EXPECT_EQ(header, 40);
  EXPECT_EQ(SeqName(GetSeqPtr(40)), " original");
  EXPECT_EQ(SequenceSlotState(40), kSlotEmpty) << "only the header is copied";
  // From another song.
  SongPtr other = MakeSongBlock(kBlockSize);
  {
    CurrentSongScope scope(other);
    NewSong();
    // The first argument names the source song, with 0 for the current one. Inside this scope
    // `song` is still the fixture's song, while the copy goes into `other`.
    int32_t n = CopyObjectToList(song, kSequenceList, 4, kSequenceList, -1, 1);
    ASSERT_GE(n, 0);
    EXPECT_EQ(SeqName(GetSeqPtr(n)), " original");
    EXPECT_EQ(SequenceSlotState(n), kSlotHasEvents);
  }
  EXPECT_EQ(CopyObjectToList(0, kSequenceList, 12, kSequenceList, -1, 1), -1) << "no such source";
}

TEST_F(ListItemsTest, TempoEvents) {
  SongHeaderRef(song).SetTempo(1200000);
  EnsureSongTempoList();
  Ptr32 first = FirstEvent(kTempoList, 0);
  // The event's three cells start at offsets 0, 6 and 12: position and status first, the tempo
  // with its top bit set last. The end marker follows at 18.
  EXPECT_EQ(host::Load32(first), 0x960060u);
  EXPECT_EQ(host::Load16(first, 4), 0xFF00);
  EXPECT_EQ(host::Load32(first, 6), 0x80000000u);
  EXPECT_EQ(host::Load16(first, 10), 2);
  EXPECT_EQ(host::Load32(first, 12), 1200000u | 0x80000000u);
  EXPECT_EQ(host::Load32(first, 18), kSequenceEndMarker);
  EnsureSongTempoList();
  EXPECT_EQ(ObjectSize(song, kTempoList, GetItem(kTempoList, 0)), 148u + 18 + 6) << "only once";
  // 400 is below the smallest tempo, so the event is still made, with 500 and an alert.
  Ptr32 e = InsertTempoEvent(0, 0xA50000, 400, false);
  ASSERT_NE(e, 0u);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Tempo too small][Exit]"});
  EXPECT_EQ(host::Load32(e, 12), 500u | 0x80000000u);
  first = FirstEvent(kTempoList, 0);
  EXPECT_EQ(e, first + 18) << "in time order, after bar 1";
  // Deselecting clears the top bit of the data: 0xFF00 becomes 0x7F00.
  EXPECT_EQ(host::Load16(first, 4), 0x7F00) << "earlier events are deselected";
  // 0x870000 lies before bar 1 at 0x960000, so time order puts this event first.
  Ptr32 early = InsertTempoEvent(0, 0x870000, 600000, false);
  EXPECT_EQ(early, FirstEvent(kTempoList, 0));
  Ptr32 last = InsertTempoEvent(0, 0x870000, 600000, true);
  // With the last argument true the position is not used for sorting: the event follows the three
  // already there, at 3 * 18 = 54 bytes.
  EXPECT_EQ(last, FirstEvent(kTempoList, 0) + 3 * 18) << "at the end when asked";
}

TEST_F(ListItemsTest, EnsureListSlotLimits) {
  // Both calls are refused, and together they leave a single alert and no slot.
  EXPECT_EQ(EnsureListSlot(kSequenceList, -4), 1);
  EXPECT_EQ(EnsureListSlot(kSequenceList, 32004), 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Running out of sequences][CANCEL]"});
  EXPECT_EQ(ListSize(kSequenceList), 0u);
}

// Many missing slots go in with one move of the song: the block comes out
// as appending them one at a time leaves it (the slots' values, the list
// starts, the items above) and so do the pointers `ins` keeps.
TEST_F(ListItemsTest, EnsureListSlotLeavesTheBlockAsSingleAppendsWould) {
  GetOrCreateSequence(4);
  AddEvents(4, 3);
  struct Case {
    const char* name;
    SongListId list;
    int32_t n;
  };
  const Case cases[] = {
      {"objects, whose free slots name object 0", kEnvObjectList, 344},
      {"an empty list", kMarkerList, 40},
      {"sequences", kSequenceList, 200},
      {"one slot", kSequenceList, 8},
      {"a slot that is there", kSequenceList, 4},
  };
  const uint32_t limit = BlockLimitOf(song) - song;
  const std::vector<uint8_t> before(host::HostPtr(song), host::HostPtr(song) + limit);
  // This is the address of the first event of sequence 4. It lies above the slots, so adding slots
  // has to move it, and a wrong adjustment shows in the comparison.
  const Ptr32 remembered = GetSeqPtr(4) + 148;
  auto image = [&] {
    // The image covers the block up to recvec and the tail that is moved with it; bytes beyond
    // that are not compared. The remembered pointer is held outside the block, so its four bytes
    // are added.
    std::vector<uint8_t> bytes(host::HostPtr(song), host::HostPtr(RecvecOf(song)) + kInsTailBytes);
    uint32_t pointer = GetRememberedPointer(RememberedPointer::kEventA);
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&pointer), reinterpret_cast<uint8_t*>(&pointer) + 4);
    return bytes;
  };
  auto restore = [&] {
    // Both ways must start from identical bytes and the same remembered pointer, or the two images
    // could differ for reasons of their own.
    std::memcpy(host::HostPtr(song), before.data(), before.size());
    SetRememberedPointer(RememberedPointer::kEventA, remembered);
  };
  for (const Case& c : cases) {
    restore();
    alerts().clear();
    ASSERT_EQ(EnsureListSlot(c.list, c.n), 0) << c.name;
    EXPECT_NE(SongListSlot(song, c.list, c.n), 0u) << c.name;
    std::vector<uint8_t> bulk = image();
    restore();
    while (!SongListSlot(song, c.list, c.n)) ASSERT_NE(AppendMasterpointer(c.list, kNoItem), 0u) << c.name;
    EXPECT_EQ(bulk, image()) << c.name;
    EXPECT_TRUE(alerts().empty()) << c.name;
  }
  restore();
  // The pointer refers to this test's song, so it is cleared before another test edits one.
  SetRememberedPointer(RememberedPointer::kEventA, 0);
}

// Without room for every missing slot at once they go in one at a time, as
// many as fit, as before.
TEST_F(ListItemsTest, EnsureListSlotWithoutRoomForAllAppendsWhatFits) {
  // This leaves 40 bytes beyond the headroom, while slots 0 to 400 are 101 slots and need 404.
  // Some fit, but not all.
  int32_t room = static_cast<int32_t>(BlockEndOf(song) - RecvecOf(song) - kInsertHeadroom - 40);
  dirty();
  ASSERT_EQ(ins(RecvecOf(song), room), 0);
  EndSongEdit();
  uint32_t size = ListSize(kSequenceList);
  alerts().clear();
  EXPECT_EQ(EnsureListSlot(kSequenceList, 400), 1);
  // A failed call can still have lengthened the list, so a caller can't take the result 1 to mean
  // that nothing changed.
  EXPECT_GT(ListSize(kSequenceList), size) << "the slots that fitted";
  EXPECT_LT(ListSize(kSequenceList), 404u);
  ASSERT_FALSE(alerts().empty());
  EXPECT_EQ(alerts().back(), "[1][Couldn't create sequence|Out of memory][CANCEL]");
  EXPECT_EQ(EditLockDepth(), 0);
}

TEST_F(ListItemsTest, CreationFailsCleanlyWhenTheBlockIsFull) {
  // 100 bytes remain, too few for the 154 of an empty sequence, so the creation must fail, release
  // the edit lock and leave the sequence at pseq intact.
  int32_t room = static_cast<int32_t>(BlockEndOf(song) - RecvecOf(song) - kInsertHeadroom - 100);
  dirty();
  ASSERT_EQ(ins(RecvecOf(song), room), 0);
  EndSongEdit();
  alerts().clear();
  EXPECT_EQ(GetOrCreateSequence(4), 0u);
  EXPECT_FALSE(alerts().empty());
  EXPECT_EQ(EditLockDepth(), 0);
  EXPECT_EQ(CheckSequence(PseqOf(song)), 1);
}

class PoolTest : public ListItemsTest {
 protected:
  void SetUp() override {
    ListItemsTest::SetUp();
    // The pool is filled for the active song, which is why PoolSong() is expected to be this one.
    SetActiveSong(song);
  }
  // The trash folder's slot 0 and the last slot used, `count` free between.
  void MakeFreeSlots(int count) {
    // For a count of 20 this uses slots 0 and 84 and leaves 4 to 80 free. The used slot at the end
    // keeps the free ones inside the list.
    GetOrCreateSequence(0);
    ASSERT_EQ(EnsureListSlot(kSequenceList, 4 * (count + 1)), 0);
    GetOrCreateSequence(4 * (count + 1));
  }
  int Entries() {
    // Counting relies on kPoolEnd closing the entries, also when all sixteen are filled.
    int i = 0;
    while (PoolEntry(i) != kPoolEnd) ++i;
    return i;
  }
};

TEST_F(PoolTest, TwentyFreeSlotsFillSixteenEntriesWithoutGrowing) {
  MakeFreeSlots(20);
  uint32_t size = ListSize(kSequenceList);
  RefillMasterpointerPool();
  EXPECT_EQ(ListSize(kSequenceList), size);
  EXPECT_EQ(Entries(), 16);
  // An entry holds the negated number of its slot, so the sixteen run from -4 to -64 and the
  // remaining four free slots stay out of the pool.
  EXPECT_EQ(PoolEntry(0), -4);
  EXPECT_EQ(PoolEntry(15), -64);
  EXPECT_EQ(PoolSong(), song);
}

TEST_F(PoolTest, FiveFreeSlotsGrowTheListOnceByThirtyTwo) {
  MakeFreeSlots(5);
  uint32_t size = ListSize(kSequenceList);
  RefillMasterpointerPool();
  // Five free slots can't fill sixteen entries, so 32 more are added in one step, which is 32 * 4
  // = 128 bytes. The last new slot starts at size + 124.
  EXPECT_EQ(ListSize(kSequenceList), size + 128);
  EXPECT_EQ(Entries(), 16);
  EXPECT_EQ(CurSeqEmpty(kSequenceList, static_cast<int32_t>(size + 124)), kSlotFree);
  EXPECT_EQ(SequenceSlotState(24), kSlotEmpty) << "the used slot is kept";
}

TEST_F(PoolTest, PooledSlotsAreLeftToRecording) {
  MakeFreeSlots(20);
  RefillMasterpointerPool();
  EXPECT_TRUE(IsPooled(4));
  EXPECT_TRUE(IsPooled(64));
  EXPECT_FALSE(IsPooled(68));
  // The pool holds sixteen entries, which is low for a limit of 16 but not for 15.
  EXPECT_FALSE(MasterpointerPoolLow(15));
  EXPECT_TRUE(MasterpointerPoolLow(16));
  // A new sequence passes over the pooled numbers.
  EXPECT_EQ(NewSequence(), 68);
  // Recording: the take gets a pooled slot, which closes when taken.
  EXPECT_EQ(TakePooledMasterpointer(nullptr), -1);
  // Track 3 gets the first entry, number 4. With a null pointer the next call only looks; with a
  // place for the track it hands out the slot, writes 3 there and closes the entry, so the
  // following call finds nothing.
  EXPECT_EQ(GivePooledSlotToTake(3), 4);
  int16_t track = 0;
  EXPECT_EQ(TakePooledMasterpointer(nullptr), 4) << "peek";
  EXPECT_EQ(TakePooledMasterpointer(&track), 4);
  EXPECT_EQ(track, 3);
  EXPECT_EQ(PoolEntry(0), kPoolClosed);
  EXPECT_EQ(TakePooledMasterpointer(&track), -1);
  ClearMasterpointerPool();
  EXPECT_FALSE(IsPooled(8));
  EXPECT_FALSE(MasterpointerPoolLow(16)) << "an empty pool is not low";
}

TEST_F(PoolTest, TheRecordSequenceIsListedWhileRecording) {
  MakeFreeSlots(20);
  RefillMasterpointerPool();
  // The record sequence takes this folder as its parent, so it has to be set before the start.
  SongHeaderRef(song).SetRecordFolder(4);
  WriteBusyByte(song, kBusyValid);
  StartRecordSequence();
  EXPECT_EQ(ReadBusyByte(song), kBusyValid) << "left quietly";
  EXPECT_EQ(RecordSequenceNumber(), 4) << "the first free entry";
  // While recording, slot 4 points at pseq itself instead of at an item of its own.
  EXPECT_EQ(GetSeqPtr(4), PseqOf(song));
  EXPECT_EQ(SequenceRef(PseqOf(song)).Parent(), 4);
  // Items created meanwhile keep pseq highest, and its listing moves with it.
  GetOrCreateSequence(200);
  EXPECT_EQ(GetSeqPtr(4), PseqOf(song));
  EndRecordSequence();
  // Ending the recording without a take frees the slot again.
  EXPECT_EQ(SequenceSlotState(4), kSlotFree);
  EXPECT_EQ(RecordSequenceNumber(), -1);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST_F(ListItemsTest, CopyObjectContentsResizesTheTargetToTheSource) {
  Ptr32 big = GetOrCreateObject(kMarkerList, 0, 60);
  Ptr32 small = GetOrCreateObject(kMarkerList, 4, 20);
  ASSERT_TRUE(big && small);
  // The pattern starts at byte 2 because the first two bytes hold the item's length.
  for (uint32_t i = 2; i < 60; ++i) host::Store8(GetItem(kMarkerList, 0), i, i);
  EXPECT_EQ(CopyObjectContents(0, kMarkerList, 0, kMarkerList, 4), 0) << "growing the target";
  EXPECT_EQ(host::LoadS16(GetItem(kMarkerList, 4)), 60);
  EXPECT_EQ(std::memcmp(host::HostPtr(GetItem(kMarkerList, 4)), host::HostPtr(GetItem(kMarkerList, 0)), 60), 0);
  Ptr32 tiny = GetOrCreateObject(kMarkerList, 8, 10);
  ASSERT_NE(tiny, 0u);
  Ptr32 pseq = PseqOf(song);
  EXPECT_EQ(CopyObjectContents(0, kMarkerList, 8, kMarkerList, 0), 0) << "shrinking the target";
  EXPECT_EQ(host::LoadS16(GetItem(kMarkerList, 0)), 10);
  // The target shrinks from 60 to 10 bytes, so everything above it, pseq included, comes down by
  // 50.
  EXPECT_EQ(PseqOf(song), pseq - 50);
  // The result is 0 here as well, so it doesn't tell whether anything was copied.
  EXPECT_EQ(CopyObjectContents(0, kMarkerList, 2, kMarkerList, 0), 0) << "not a multiple of 4: nothing";
  EXPECT_EQ(CopyObjectContents(0, kMarkerList, 0, kMarkerList, 40), 0) << "no target: nothing";
  EXPECT_EQ(EditLockDepth(), 0);
}

TEST_F(ListItemsTest, SmallCreatorsAndSongLookups) {
  Ptr32 layout = NewWindowLayoutItem();
  ASSERT_NE(layout, 0u);
  // The creator returns the address of the slot, not of the item, hence the extra load.
  EXPECT_EQ(host::LoadS16(host::Load32(layout)), 142);
  EXPECT_EQ(ListSize(kWindowLayoutList), 4u);
  Ptr32 cycle = GetCycleListItem(0);
  ASSERT_NE(cycle, 0u);
  EXPECT_EQ(SeqName(cycle), " Sequence");
  EXPECT_EQ(FindObjectNumber(kCycleList, cycle), 0);
  // An address that no slot of the list holds gives -1, which can't be mistaken for an item
  // number.
  EXPECT_EQ(FindObjectNumber(kCycleList, song), -1);
  SongPtr other = MakeSongBlock(kBlockSize);
  {
    CurrentSongScope scope(other);
    NewSong();
    EXPECT_TRUE(SongValid());
    EXPECT_EQ(GetSongListItem(song, kCycleList, 0), cycle);
    // A slot that isn't there gives the null object of the song that was asked, not of the current
    // one.
    EXPECT_EQ(GetSongListItem(song, kCycleList, 4), NullObjectOf(song));
    EXPECT_EQ(ListItemEvents(song, kCycleList, 0), cycle + 148);
    // Looking into another song must leave the current one in place.
    EXPECT_EQ(CurrentSong(), other);
  }
  EXPECT_EQ(CheckSequenceNumber(4), 0);
  EXPECT_EQ(CheckSequenceNumber(5), 1);
  // From here to the end of the test there is no current song. Lookups then answer 0, and
  // SeqEvents answers a shared empty list, so a walk over it still finds an end.
  CurrentSongScope none(0);
  EXPECT_FALSE(SongValid());
  EXPECT_EQ(GetItem(kSequenceList, 0), 0u);
  EXPECT_EQ(SeqEvents(0), SharedEmptyList());
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST_F(ListItemsTest, DeletingObjectZeroFreesTheSlotsThatNamedIt) {
  ASSERT_NE(AllocEnvironmentObject(0, -1, 4, 0), 0u);
  ASSERT_NE(AllocEnvironmentObject(9, -1, 12, 0), 0u);  // slot 8 is free and names object 0
  Ptr32 object0 = GetEnvObject(0);
  ASSERT_EQ(host::Load32(ListStart(song, kEnvObjectList) + 8), object0);
  // Object 4 lies right above object 0, so it moves into its place.
  ASSERT_EQ(GetItem(kEnvObjectList, 4), object0 + 74 + 0) << "created in order";
  // Closing the 74-byte gap puts object 4 at the address object 0 had. Slot 8 still holds that
  // address, so it must be set to the null object, or it would start to name object 4.
  EXPECT_EQ(seqdelete(kEnvObjectList, 0), 0);
  Ptr32 start = ListStart(song, kEnvObjectList);
  EXPECT_EQ(host::Load32(start), NullObjectOf(song));
  EXPECT_EQ(host::Load32(start + 8), NullObjectOf(song));
  EXPECT_EQ(GetItem(kEnvObjectList, 4), object0) << "object 4 keeps its slot at its new place";
  EXPECT_EQ(EnvObjectRef(GetItem(kEnvObjectList, 4)).Type(), 0);
  EXPECT_EQ(EnvObjectRef(GetItem(kEnvObjectList, 12)).Type(), 9);
}

}  // namespace
}  // namespace orvandel::testing
