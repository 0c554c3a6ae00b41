/*
 * Checks how memory is shared out among the open songs, first as a bare figure and then on real
 * song blocks. Each document built here gets a handle whose block is set up as a new song with
 * named sequences, and joins the list of open documents. A test then picks the active document and
 * runs the redistribution. That run may move blocks, so addresses are read from the handles again
 * afterwards. The open list, the active document and the deferred calls live outside the fixture
 * and have to be cleared between tests.
 */
#include <gtest/gtest.h>

#include "host/mem/address_space.h"
#include "platform/deferred_calls.h"
#include "song/list_items.h"
#include "song/memory_redistribution.h"
#include "song/sequences.h"
#include "song_fixture.h"

namespace orvandel::testing {
namespace {

struct ShareCase {
  uint32_t maxMem;
  uint32_t documents;
  uint32_t share;
};

class SongMemoryShareTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(SongMemoryShareTest, FollowsTheSharingRule) {
  EXPECT_EQ(SongMemoryShare(GetParam().maxMem, GetParam().documents), GetParam().share);
}

// The starting figure is maxMem / (2 * documents); what lies above 500000 counts half, and 6000 is
// the floor. For 1000004 and one document that is 500002, and the 2 above the bend count as 1,
// which gives 500001. The last row expects the floor for zero documents, where a plain division
// would fail.
INSTANTIATE_TEST_SUITE_P(Figures, SongMemoryShareTest,
                         ::testing::Values(ShareCase{4000000, 1, 1250000},  // 2000000 - 1500000 / 2
                                           ShareCase{8000, 1, 6000},        // the minimum
                                           ShareCase{1000000, 1, 500000},   // exactly the bend
                                           ShareCase{1000004, 1, 500001},   // 500002 - 2 / 2
                                           ShareCase{4000000, 2, 750000},   // 1000000 - 500000 / 2
                                           ShareCase{30000, 3, 6000},       // 5000 per song: raised
                                           ShareCase{0, 0, 6000}));

class RedistributionTest : public SongFixture {
 protected:
  // The open list holds pointers into docs, so the list and the active document are cleared before
  // the handles are disposed of.
  void TearDown() override {
    OpenDocuments().clear();
    SetActiveDocument(nullptr);
    for (Document& d : docs) DisposeHandle(d.songHandle);
    SongFixture::TearDown();
  }

  // A document whose song holds `count` named sequences.
  void AddDocument(Document& doc, int count, uint32_t size) {
    doc.songHandle = NewHandleClear(size);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(doc.songHandle, 0u);
    // The address taken next is used until the last sequence is named, so the block must not move
    // while sequences are added.
    HLock(doc.songHandle);
    Ptr32 block = HandleData(doc.songHandle);
    SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
    CurrentSongScope scope(block);
    InitNewSongInBlock();
    for (int i = 0; i < count; ++i) {
      int32_t n = NewSequence();
      ASSERT_GT(n, 0);
      SetSeqName(GetSeqPtr(n), (" seq" + std::to_string(n)).c_str());
    }
    OpenDocuments().push_back(&doc);
  }

  Document docs[2];
};

TEST_F(RedistributionTest, GetTrueSongSize) {
  EXPECT_EQ(GetTrueSongSize(nullptr), 0u);
  AddDocument(docs[0], 3, 40000);
  Ptr32 block = HandleData(docs[0].songHandle);
  // The expected size is the offset of Recvec plus 100, whatever the handle's 40000 bytes.
  EXPECT_EQ(GetTrueSongSize(&docs[0]), SongHeaderRef(block).Recvec() - block + 100);
  SongHeaderRef(block).SetMagic(kSongMagicReleased);
  EXPECT_EQ(GetTrueSongSize(&docs[0]), 0u);
  ASSERT_FALSE(alerts().empty());
  EXPECT_EQ(alerts().back(), "[1][Illegal song in GetTrueSongSize][Exit]");
  SongHeaderRef(block).SetMagic(kSongMagicValid);
}

TEST_F(RedistributionTest, NothingWithoutAnActiveDocument) {
  AddDocument(docs[0], 1, 40000);
  RedistributeSongMemory();
  EXPECT_EQ(GetHandleSize(docs[0].songHandle), 40000u);
}

TEST_F(RedistributionTest, EverySongKeepsSlackAndAnEqualShareAndStaysValid) {
  AddDocument(docs[0], 5, 30000);
  AddDocument(docs[1], 5, 30000);
  SetActiveDocument(&docs[0]);
  // Sizes and addresses are noted before the run; what a block later has beyond its used size is
  // slack plus share.
  uint32_t used[2] = {GetTrueSongSize(&docs[0]), GetTrueSongSize(&docs[1])};
  Ptr32 before[2] = {HandleData(docs[0].songHandle), HandleData(docs[1].songHandle)};
  RedistributeSongMemory();
  uint32_t extra[2];
  for (int d = 0; d < 2; ++d) {
    Handle h = docs[d].songHandle;
    Ptr32 block = HandleData(h);
    uint32_t size = GetHandleSize(h);
    extra[d] = size - used[d];
    EXPECT_GE(extra[d], 2 * kSongSlack) << "slack and at least the minimum share";
    EXPECT_TRUE(IsSong(block));
    // The header stores the block's own address, so a move must rewrite it.
    EXPECT_EQ(SongHeaderRef(block).SelfAddress(), block);
    EXPECT_EQ(SongHeaderRef(block).BlockEnd(), block + size - 64);
    EXPECT_EQ(GetTrueSongSize(&docs[d]), used[d]);
    CurrentSongScope scope(block);
    // Five new sequences take the numbers 8, 12, 16, 20 and 24, hence the step of 4.
    for (int32_t n = 8; n <= 24; n += 4) EXPECT_EQ(SeqName(GetSeqPtr(n)), " seq" + std::to_string(n));
    EXPECT_EQ(host::Load32(PseqOf(block), 148), kEndMarker);
    EXPECT_EQ(RecvecOf(block), PseqOf(block) + 148);
  }
  EXPECT_EQ(extra[0], extra[1]) << "equal shares";
  EXPECT_TRUE(before[0] != HandleData(docs[0].songHandle) || before[1] != HandleData(docs[1].songHandle))
      << "a block grew by far more than it had, so at least one moved";
  EXPECT_EQ(CurrentSong(), HandleData(docs[0].songHandle)) << "the active document's song is current again";
  EXPECT_EQ(PlayingSong(), CurrentSong());
  EXPECT_EQ(ActiveSong(), CurrentSong());
}

TEST_F(RedistributionTest, RunningCancelsAQueuedRun) {
  ResetDeferredCallsForTesting();
  AddDocument(docs[0], 1, 30000);
  SetActiveDocument(&docs[0]);
  ASSERT_TRUE(PostRedistributeSongMemory());
  // No empty routine is queued yet, so the one found after the run is the replaced entry.
  ASSERT_EQ(FindPostedCall(EmptyDeferredRoutine, 0), nullptr);
  RedistributeSongMemory();
  // The queued run keeps its place in the ring as the empty routine.
  EXPECT_EQ(PendingCallCount(), 1u);
  EXPECT_NE(FindPostedCall(EmptyDeferredRoutine, 0), nullptr);
  EXPECT_FALSE(CancelPostedRedistribution()) << "nothing left to cancel";
  ResetDeferredCallsForTesting();
}

}  // namespace
}  // namespace orvandel::testing
