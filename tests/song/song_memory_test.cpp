/*
 * Tests how `ins` opens and closes gaps in a song block and how the block's addresses follow. A
 * positive count inserts bytes at an address, a negative one removes bytes from there upward; root
 * slots, masterpointers and remembered pointers are then relocated by one rule. Edits are normally
 * bracketed by `dirty` and `EndSongEdit`, and the tests read the busy byte and the lock depth to
 * see that the bracket was kept. Refused calls are told by their result, the failure flag and the
 * recorded alerts. The later tests use the same machinery through object moves and the low memory
 * check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "song/list_items.h"
#include "song/quiet_alerts.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song_fixture.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel::testing {
namespace {

namespace song_bytes = orvandel::testing::song_bytes;

class InsTest : public SongFixture {
 protected:
  // The failure flag and the remembered pointers lie outside the song block, so disposing the
  // block does not reset them. Left alone, they would carry addresses of this test's song into the
  // next test.
  void TearDown() override {
    SetInsFailureFlag(0);
    for (auto w : {RememberedPointer::kEventA, RememberedPointer::kEventB, RememberedPointer::kEventC,
                   RememberedPointer::kScore})
      SetRememberedPointer(w, 0);
    SongFixture::TearDown();
  }

  // Every word from the root slots up to the NullObject.
  std::vector<uint32_t> SlotWords() const {
    // This range holds nothing but addresses, so a test can apply the relocation rule to each word
    // without knowing its list.
    std::vector<uint32_t> words;
    for (Ptr32 w = song + kRootSlots; w < NullObjectOf(song); w += 4) words.push_back(host::Load32(w));
    return words;
  }
  std::vector<uint8_t> Image() const {
    const uint8_t* p = host::HostPtr(song);
    return std::vector<uint8_t>(p, p + kBlockSize);
  }
};

// A count of 0 is answered before the address is looked at: even address 0 succeeds. The busy byte
// is set to valid first, so that an unwanted rebuild request would show.
TEST_F(InsTest, ZeroBytesDoNothingAndTakeNoLock) {
  WriteBusyByte(song, kBusyValid);
  auto before = Image();
  EXPECT_EQ(ins(0, 0), 0);
  EXPECT_EQ(ins(RecvecOf(song), 0), 0);
  EXPECT_EQ(ReadBusyByte(song), kBusyValid);
  EXPECT_EQ(EditLockDepth(), 0);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(Image(), before);
}

// One call that `ins` must refuse because its range leaves the area between the masterpointers and
// recvec.
struct IllegalCase {
  const char* name;
  int32_t fromRecvec;  // address relative to recvec (or to song + 2032 when `fromStart`)
  bool fromStart;
  int32_t n;
};

class InsIllegal : public InsTest, public ::testing::WithParamInterface<IllegalCase> {};

TEST_P(InsIllegal, FailsWithTheAddressAlertAndChangesNothing) {
  const IllegalCase& c = GetParam();
  Ptr32 base = c.fromStart ? song + kSongFixedPartBytes : RecvecOf(song);
  Ptr32 address = static_cast<Ptr32>(static_cast<int64_t>(base) + c.fromRecvec);
  WriteBusyByte(song, kBusyValid);
  auto before = Image();
  EXPECT_EQ(ins(address, c.n), -1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Damaged song!|(ins: illegal adress)][Cancel]");
  EXPECT_EQ(InsFailureFlag(), 1);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(EditLockDepth(), 0);
}

// Each case misses a limit by a byte or two. The removal at recvec - 2 starts inside the area, but
// its 4 bytes would end at recvec + 2, so the end of a range has to be checked as well as its
// start.
INSTANTIATE_TEST_SUITE_P(Cases, InsIllegal,
                         ::testing::Values(IllegalCase{"belowTheMasterpointers", -1, true, 4},
                                           IllegalCase{"pastRecvec", 1, false, 4},
                                           IllegalCase{"removalPastRecvec", -2, false, -4},
                                           IllegalCase{"removalBelowTheMasterpointers", -1, true, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Recvec itself is the highest legal address. The call is made without `dirty` on purpose: it
// still succeeds, but reports the missing lock and leaves the depth at 0.
TEST_F(InsTest, AppendingAtRecvecIsAllowedAndKeepsTheEndMarker) {
  Ptr32 recvec = RecvecOf(song);
  ASSERT_EQ(ins(recvec, 12), 0);
  EXPECT_EQ(RecvecOf(song), recvec + 12);
  EXPECT_EQ(host::Load32(recvec + 12), kEndMarker) << "the end marker moved with the tail";
  ASSERT_EQ(alerts().size(), 1u) << "ins outside the lock corrects it";
  EXPECT_EQ(alerts()[0], "[1][Internal Correction|('dirty()')][Exit]");
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
  EXPECT_EQ(EditLockDepth(), 0);
}

TEST_F(InsTest, HeadroomMustStayAbove256Bytes) {
  // The count that would leave exactly the headroom, which is one byte too many. With 1000 bytes
  // between recvec and the block end, room is 744: inserting 744 leaves 256 and fails, 743 leaves
  // 257 and succeeds.
  int32_t room = static_cast<int32_t>(BlockEndOf(song) - RecvecOf(song) - kInsertHeadroom);
  EXPECT_FALSE(HasFreeSongMemory(room));
  EXPECT_TRUE(HasFreeSongMemory(room - 1));
  dirty();
  EXPECT_EQ(ins(RecvecOf(song), room), -1) << "256 bytes left is not enough";
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Not enough memory for|operation.][Cancel]");
  EXPECT_EQ(InsFailureFlag(), 1);
  EXPECT_EQ(ins(RecvecOf(song), room - 1), 0) << "257 bytes left is";
  EXPECT_EQ(BlockEndOf(song) - RecvecOf(song), kInsertHeadroom + 1);
  // A removal never fails for lack of memory.
  EXPECT_EQ(ins(RecvecOf(song) - 100, -100), 0);
  EndSongEdit();
  EXPECT_EQ(alerts().size(), 1u);
}

// The count equals the whole block, so it can never fit. The result must still be -1 when the
// scope silences the alerts.
TEST_F(InsTest, QuietInsertionFailsWithoutAlerts) {
  QuietAlertScope quiet;
  EXPECT_EQ(InsertBytes(RecvecOf(song), static_cast<int32_t>(kBlockSize)), -1);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(InsTest, InsertBytesAddsTheOutOfMemoryAlert) {
  EXPECT_EQ(InsertBytes(RecvecOf(song), static_cast<int32_t>(kBlockSize)), -1);
  EXPECT_EQ(alerts(), (std::vector<std::string>{"[1][Not enough memory for|operation.][Cancel]",
                                                "[1][Out of memory!|Couldn't insert or delete data][CANCEL]"}));
}

TEST_F(InsTest, InsertionAtAnItemMovesExactlyTheAddressesAtOrAboveIt) {
  ASSERT_NE(GetOrCreateSequence(4), 0u);
  ASSERT_NE(GetOrCreateSequence(8), 0u);
  ASSERT_NE(GetOrCreateSequence(12), 0u);
  Ptr32 b = GetSeqPtr(8);
  SetSeqName(b, " B");
  // The three pointers lie just below, at and above the insertion address, so a wrong comparison
  // at the boundary shows.
  SetRememberedPointer(RememberedPointer::kEventA, b - 2);
  SetRememberedPointer(RememberedPointer::kEventB, b);
  SetRememberedPointer(RememberedPointer::kScore, b + 200);
  auto before = SlotWords();
  Ptr32 recvec = RecvecOf(song);
  dirty();
  ASSERT_EQ(ins(b, 10), 0);
  EXPECT_EQ(ReadBusyByte(song), kBusyLocked);
  auto after = SlotWords();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i], before[i] >= b ? before[i] + 10 : before[i]) << "word " << i;
  }
  EXPECT_EQ(GetRememberedPointer(RememberedPointer::kEventA), b - 2);
  EXPECT_EQ(GetRememberedPointer(RememberedPointer::kEventB), b + 10);
  EXPECT_EQ(GetRememberedPointer(RememberedPointer::kScore), b + 210);
  EXPECT_EQ(RecvecOf(song), recvec + 10);
  EXPECT_EQ(host::Load32(RecvecOf(song)), kEndMarker);
  EXPECT_EQ(SeqName(GetSeqPtr(8)), " B");
  EndSongEdit();
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild);
  dirty();
  // Takes out the 10 bytes just inserted. Addresses from b + 10 upward come down by 10, so every
  // slot must hold its first value again.
  ASSERT_EQ(ins(b, -10), 0);
  EndSongEditQuiet();
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild) << "the rebuild the first edit asked for is still owed";
  EXPECT_EQ(SlotWords(), before);
}

TEST_F(InsTest, RemovalRelocatesAddressesInsideTheRangeToItsStart) {
  ASSERT_NE(GetOrCreateSequence(4), 0u);
  ASSERT_NE(GetOrCreateSequence(8), 0u);
  Ptr32 a = GetSeqPtr(4);
  Ptr32 b = GetSeqPtr(8);
  // An empty sequence is 154 bytes, the 148 byte header and a 6 byte end marker, and new ones are
  // placed back to back. Removing 154 bytes at a therefore removes exactly sequence 4.
  ASSERT_EQ(b, a + 154);
  SetRememberedPointer(RememberedPointer::kEventC, a + 20);
  Ptr32 pseq = PseqOf(song);
  dirty();
  ASSERT_EQ(ins(a, -154), 0);
  EndSongEdit();
  EXPECT_EQ(GetRememberedPointer(RememberedPointer::kEventC), a);
  // A sequence number is the byte offset of its masterpointer in the list, so number 4 is found at
  // list start + 4. The old a + 20 falls back to a, and the old a + 154 also becomes a.
  EXPECT_EQ(host::Load32(ListStart(song, kSequenceList) + 4), a) << "the removed item's slot goes to the start";
  EXPECT_EQ(GetSeqPtr(8), a) << "the next item took its place";
  EXPECT_EQ(PseqOf(song), pseq - 154);
}

TEST_F(InsTest, ARootSlotEqualToTheAddressMovesWithIt) {
  // The EnvObjectList has one masterpointer, at 2032. Inserting 4 bytes at 2036 moves the start of
  // every following list but not its own, so the new slot falls to the EnvObjectList.
  Ptr32 at = song + 2036;  // the start of every list after the EnvObjectList
  dirty();
  ASSERT_EQ(ins(at, 4), 0);
  EndSongEdit();
  EXPECT_EQ(U32(kEnvObjectList), song + 2032);
  for (uint32_t slot = kEnvObjectListEnd; slot <= song_bytes::kNullObjectSlot; slot += 4) EXPECT_EQ(U32(slot), at + 4) << slot;
}

// The edited song and the playing song are different blocks here; an edit of the first must not
// ask for a rebuild of the second.
TEST_F(InsTest, ThePlayingSongKeepsItsBusyByte) {
  SongPtr other = MakeSongBlock(kBlockSize);
  {
    CurrentSongScope scope(other);
    NewSong();
  }
  WriteBusyByte(other, kBusyValid);
  SetPlayingSong(other);
  dirty();
  ASSERT_EQ(ins(RecvecOf(song), 6), 0);
  EndSongEdit();
  EXPECT_EQ(ReadBusyByte(other), kBusyValid);
}

// The items start in the order NullObject, object 0, sequence 4, sequence 8. Moving sequence 4 to
// the front puts its 154 bytes below object 0, which is why object 0 ends up that much higher.
TEST_F(InsTest, NextObjectAddressAndMoveObjectToEnd) {
  ASSERT_NE(GetOrCreateSequence(4), 0u);
  ASSERT_NE(GetOrCreateSequence(8), 0u);
  Ptr32 nullObject = NullObjectOf(song);
  Ptr32 object0 = GetEnvObject(0);
  EXPECT_EQ(NextObjectAddress(nullObject), object0);
  EXPECT_EQ(NextObjectAddress(PseqOf(song)), 0u);
  SetSeqName(GetSeqPtr(4), " moved");
  EXPECT_EQ(MoveObjectToEnd(kSequenceList, 4, false), 0);
  EXPECT_GT(GetSeqPtr(4), GetSeqPtr(8));
  EXPECT_EQ(GetSeqPtr(4) + 154, PseqOf(song)) << "the item is now the highest";
  EXPECT_EQ(SeqName(GetSeqPtr(4)), " moved");
  EXPECT_EQ(MoveObjectToEnd(kSequenceList, 4, false), 0) << "already there";
  EXPECT_EQ(MoveObjectToEnd(kSequenceList, 4, true), 0);
  EXPECT_EQ(GetSeqPtr(4), nullObject + 154) << "right after the NullObject";
  EXPECT_EQ(SeqName(GetSeqPtr(4)), " moved");
  EXPECT_EQ(GetEnvObject(0), object0 + 154);
  EXPECT_EQ(MoveObjectToEnd(kSequenceList, 40, false), 1) << "no such item";
  EXPECT_EQ(EditLockDepth(), 0);
}

TEST_F(InsTest, TopSongMemoryLow) {
  EXPECT_FALSE(IsTopSongMemoryLow()) << "no active song";
  SetActiveSong(song);
  EXPECT_FALSE(IsTopSongMemoryLow());
  dirty();
  // Fills the block until exactly the threshold is free. That still counts as enough; one more
  // byte makes it low.
  int32_t fill = static_cast<int32_t>(BlockEndOf(song) - RecvecOf(song) - kLowSongMemory);
  ASSERT_EQ(ins(RecvecOf(song), fill), 0);
  EXPECT_FALSE(IsTopSongMemoryLow()) << "exactly 1792 free";
  ASSERT_EQ(ins(RecvecOf(song), 1), 0);
  EXPECT_TRUE(IsTopSongMemoryLow());
  EndSongEdit();
}

}  // namespace
}  // namespace orvandel::testing
