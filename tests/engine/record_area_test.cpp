// Takes: closing the record sequence as a take under a claimed number and
// opening a new one, with every outcome the take status tells the idle
// poll, and the take-number claim over the free-slot pool.
#include "engine/record_area.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/play_nodes.h"
#include "song/edit_lock.h"
#include "song/list_item.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "tests/engine/input_test_support.h"

namespace orvandel {
namespace {

// The number of the record object in these tests; takes and new record sequences are expected to
// carry it.
constexpr int32_t kTakeInstrument = 68;

// Each test starts with a filled take-number pool and instrument 68 on record track 3. Tests write
// notes at the song's write pointer, cut them off with NewTakeSequence, then read the result from
// the pool, the sequence list and the raw header bytes.
class RecordAreaTest : public testing::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    SetActiveSong(song);
    RefillMasterpointerPool();
    ASSERT_NE(PoolEntry(0), kPoolEnd);
    Ptr32 slot = AllocEnvironmentObject(0, -1, kTakeInstrument, 0);
    ASSERT_NE(slot, 0u);
    // AllocEnvironmentObject gives the list slot; the object's own address is the word stored
    // there.
    instrument = host::Load32(slot);
    EnvObjectRef(instrument).SetColorIndex(0x0B);
    SongHeaderRef(song).SetRecordInputObject(instrument);
    SongHeaderRef(song).SetRecordTrack(3);
    SetRecordObjectNumber(kTakeInstrument);
  }
  void TearDown() override {
    ClearMasterpointerPool();
    InputFixture::TearDown();
  }
  // Writes note-ons that share one position and differ only in key. For k = 0 the data is 60 << 8
  // | 100, key 60 with velocity 100.
  void RecordNotes(int count) const {
    host::Addr32 e = InputScratch(InputScratchBuffer::kThru);
    for (int k = 0; k < count; ++k) {
      EventCellRef(e).Set(0x980090, static_cast<uint16_t>((60 + k) << 8 | 100));
      ASSERT_TRUE(RecordInputCell(e));
    }
  }
  host::Addr32 instrument = 0;
};

TEST_F(RecordAreaTest, ARecordedPassBecomesATakeAndANewRecordSequenceOpens) {
  uint8_t settings[kTakeSettingsBytes];
  // Every byte gets its own value, so a header byte shows which setting it came from: setting i
  // lands at header offset 60 + i, and offset 77 must hold 0x40 + 17 = 0x51.
  for (uint32_t i = 0; i < kTakeSettingsBytes; ++i) settings[i] = static_cast<uint8_t>(0x40 + i);
  SetTakeSettings(settings);
  SongHeaderRef h(song);
  host::Addr32 pseq = PseqOf(song);
  RecordNotes(2);
  host::Addr32 write = h.Recvec();
  // A free entry holds its number negated and a claimed one holds it positive, so the number has
  // to be read before the cut.
  int32_t expected = -PoolEntry(0);
  NewTakeSequence(0xA00000);

  // A successful cut ends with this status too, so it is the counts that prove a take was made.
  EXPECT_EQ(TakeStatus(), kTakeNothingRecorded);
  EXPECT_EQ(TakeCount(), 1);
  EXPECT_EQ(PendingTakes(), 1);
  EXPECT_EQ(PoolEntry(0), expected) << "the number is used";
  // The claim also notes the record track and object in force, here 3 and 68 from SetUp.
  EXPECT_EQ(PoolTrack(0), 3);
  EXPECT_EQ(ClaimedTakeObject(0), kTakeInstrument);
  ASSERT_NE(SongListSlot(song, kSequenceList, expected), 0u);
  // The take is the old record sequence itself, listed where it stands and not copied.
  EXPECT_EQ(ListSlotRef(SongListSlot(song, kSequenceList, expected)).Item(), pseq);
  SequenceRef take(pseq);
  EXPECT_EQ(host::Load32(pseq, 46), write - pseq) << "the take's size";
  EXPECT_EQ(take.Length(), 0xA00000);
  EXPECT_EQ(host::Load8(pseq, 60), 0x40);
  EXPECT_EQ(host::Load8(pseq, 61), 0x41);
  EXPECT_EQ(take.ScoreSetting(), SequenceRef(SequenceTemplate()).ScoreSetting());
  EXPECT_EQ(take.ScoreStyle(), 0) << "no style copy";
  EXPECT_EQ(host::Load8(pseq, 66), 0x46);
  EXPECT_EQ(host::Load8(pseq, 77), 0x51);
  EXPECT_EQ(take.Flags() >> 8, 0x0B) << "the instrument's colour";
  for (uint32_t off : {90u, 91u, 94u, 95u, 102u, 105u, 106u, 107u, 116u, 117u}) {
    EXPECT_EQ(host::Load8(pseq, off), 0x40 + off - 60) << off;
  }
  // Offset 92 lies between copied bytes; had it been copied too, it would read 0x60.
  EXPECT_EQ(host::Load8(pseq, 92), 0) << "not a record parameter";
  // The new record sequence behind the take's end word.
  EXPECT_EQ(host::Load32(write), kInputEndWord);
  host::Addr32 fresh = PseqOf(song);
  // The end cell takes six bytes, and the next record sequence starts right after it.
  EXPECT_EQ(fresh, write + 6);
  EXPECT_EQ(SequenceRef(fresh).Sevstart(), 148);
  EXPECT_EQ(SequenceRef(fresh).Length(), kSeqTemplateLength);
  EXPECT_EQ(SequenceRef(fresh).Instrument(), kTakeInstrument);
  EXPECT_EQ(SequenceRef(fresh).Name(), SequenceRef(SequenceTemplate()).Name());
  EXPECT_EQ(h.Recvec(), fresh + 148);
  EXPECT_EQ(host::Load32(h.Recvec()), kInputEndWord);
  EXPECT_EQ(PublishedRecordEnd(), h.Recvec());

  // A second cut without new events makes no take.
  SetTakeStatus(7);
  NewTakeSequence(0xB00000);
  EXPECT_EQ(TakeStatus(), kTakeNothingRecorded);
  EXPECT_EQ(TakeCount(), 1);
  EXPECT_EQ(PseqOf(song), fresh);
  // Reading the pending count this way also resets it to zero.
  EXPECT_EQ(TakePendingTakes(), 1);
  EXPECT_EQ(PendingTakes(), 0);
}

TEST_F(RecordAreaTest, TakeOutcomes) {
  SongHeaderRef h(song);
  // Record area nearly full.
  RecordNotes(1);
  host::Addr32 end = h.BlockEnd();
  // One byte less than the required headroom refuses the cut; the exact headroom below passes this
  // check and reaches the next one.
  h.SetBlockEnd(h.Recvec() + kTakeHeadroom - 1);
  NewTakeSequence(0xA00000);
  EXPECT_EQ(TakeStatus(), kTakeAreaNearlyFull);
  h.SetBlockEnd(h.Recvec() + kTakeHeadroom);
  SetTakeStatus(0);
  ClearMasterpointerPool();  // no free number
  host::Addr32 pseq = PseqOf(song);
  NewTakeSequence(0xA00000);
  EXPECT_EQ(TakeStatus(), kTakeNoFreeNumber);
  EXPECT_EQ(PseqOf(song), pseq) << "recording goes on into the same record sequence";
  EXPECT_EQ(TakeCount(), 0);
  h.SetBlockEnd(end);
  // The first event beyond the write pointer.
  host::Addr32 write = h.Recvec();
  // Events start 148 bytes into the sequence, so a write pointer at 100 lies before the first one.
  h.SetRecvec(pseq + 100);
  NewTakeSequence(0xA00000);
  EXPECT_EQ(TakeStatus(), kTakeAreaInconsistent);
  h.SetRecvec(write);
}

TEST_F(RecordAreaTest, ClaimingATakeNumber) {
  SetRecordObjectNumber(0);
  EXPECT_EQ(ClaimTakeNumber(true), -1) << "no record object";
  SetRecordObjectNumber(kTakeInstrument);
  int32_t first = -PoolEntry(0);
  EXPECT_EQ(ClaimTakeNumber(false), first) << "a look does not claim";
  EXPECT_EQ(PoolEntry(0), -first);
  int32_t second = -PoolEntry(1);
  EXPECT_EQ(ClaimTakeNumber(true), first);
  EXPECT_EQ(ClaimTakeNumber(true), second);
  SetPlayingSong(0);
  EXPECT_EQ(ClaimTakeNumber(true), -1) << "no song";
  SetPlayingSong(song);
  // Starts at 2 for the two claims above. The look and the refused calls must not have used an
  // entry, or the total would fall short.
  int claimed = 2;
  while (ClaimTakeNumber(true) > 0) ++claimed;
  EXPECT_EQ(claimed, kPoolEntries) << "every entry once, then -1";
}

// The user interface changes the pool only under the edit lock; the tick
// claims only inside the song: they never meet.
TEST_F(RecordAreaTest, PoolChangesUnderTheLockAndClaimsFromTheTick) {
  std::atomic<bool> stop{false};
  std::atomic<int> claims{0};
  std::thread timer([this, &stop, &claims] {
    while (!stop.load()) {
      // A refused entry must neither claim nor leave; the thread just tries again.
      if (TryEnterSongForTick(song) != TickEntry::kRefused) {
        if (ClaimTakeNumber(true) > 0) claims.fetch_add(1);
        LeaveSongAfterTick(song);
      }
      std::this_thread::yield();
    }
  });
  // Runs at least 200 rounds, then on until 20 claims are in, with a ceiling so that a starved
  // timer thread cannot hang the test.
  for (int n = 0; n < 200 || (claims.load() < 20 && n < 200000); ++n) {
    // The pool is empty between the clear and the refill, and the lock keeps the tick from
    // claiming in that gap.
    dirty();
    ClearMasterpointerPool();
    RefillMasterpointerPool();
    EndSongEditQuiet();
    std::this_thread::yield();
  }
  stop = true;
  timer.join();
  EXPECT_GT(claims.load(), 0);
}

// A locate while recording closes the pass so far as a take ending where
// the song was before the locate; without the record flag no take is made.
TEST_F(RecordAreaTest, ALocateWhileRecordingStartsANewTake) {
  // The engine-flags bit the transport sets for a locate while recording.
  constexpr uint8_t kLocateWhileRecording = 0x02;
  for (uint8_t recording : {1, 0}) {
    SCOPED_TRACE(int{recording});
    // The first round makes a take, so the count must start again from zero for the round without
    // recording.
    ResetRecordArea();
    SetRecordObjectNumber(kTakeInstrument);
    SongHeaderRef h(song);
    h.SetRecording(recording);
    h.SetPosition(0x9C0000);
    RecordNotes(2);
    host::Addr32 pseq = PseqOf(song);
    // Marked valid first, so that the 0 read below shows the locate itself cleared it.
    WriteBusyByte(song, kBusyValid);
    EngineLocate(song, 0x960000);
    h.SetEngineFlags(static_cast<uint8_t>(h.EngineFlags() | kLocateWhileRecording));
    ASSERT_EQ(ReadBusyByte(song), 0);
    // The rebuild runs with the flag already set, and the take must end at the old position
    // 0x9C0000, not at the locate target 0x960000.
    RebuildPlayNodes(song);
    if (recording) {
      EXPECT_EQ(TakeCount(), 1);
      EXPECT_EQ(SequenceRef(pseq).Length(), 0x9C0000) << "the take ends at the position before the locate";
      EXPECT_NE(PseqOf(song), pseq) << "a new record sequence opened";
    } else {
      EXPECT_EQ(TakeCount(), 0);
      EXPECT_EQ(PseqOf(song), pseq);
    }
    h.SetEngineFlags(0);
    h.SetRecording(0);
  }
}

}  // namespace
}  // namespace orvandel
