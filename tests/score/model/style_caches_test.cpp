// The score's display lists kept in sequences' style copies: disposed,
// forgotten and shrunk, and never a handle the score did not make.
#include <gtest/gtest.h>

#include "platform/handle_memory.h"
#include "score/model/score_styles.h"
#include "score/model/style_caches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

// Runs a sequence's style copy through the calls that handle display lists and checks which
// handles survive. SetUp gives one sequence the two-stave style at offset 4, so each test can
// plant handles in either stave of the copy. The tests then dispose, forget, shrink or overwrite,
// and look at both sides: the field in the stave and the score's own register of lists. Stave()
// finds its record through the sequence header every time, so no address is kept across a call
// that rewrites the header.
class StyleCacheTest : public SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    InitNewSongInBlock();
    sequence = NewSequence();
    ASSERT_EQ(StyleToSeq(4, sequence), 1);  // two staves ("Piano")
  }
  void TearDown() override {
    // Must come before the base TearDown, because it works on the style copies inside the song.
    FreeAllScoreCaches();
    SongFixture::TearDown();
  }
  StaveEntryRef Stave(int i) const {
    Ptr32 header = GetSeqPtr(sequence);
    SequenceRef s(header);
    // The copy ends where the events start, so its first byte is Sevstart less the copy's length.
    return ScoreStyleRef::CopyStave(header + static_cast<uint32_t>(s.Sevstart() - s.StyleCopyLength()), i);
  }
  int32_t sequence = 0;
};

TEST_F(StyleCacheTest, OnlyListsTheScoreMadeAreDisposed) {
  ASSERT_EQ(GetScoreStyle(4).StaveCount(), 2);
  Handle list = NewDisplayList();
  ASSERT_NE(list, 0u);
  EXPECT_EQ(GetHandleSize(list), kDisplayListFirstSize);
  Handle unrelated = NewHandle(64);  // a handle of someone else, named by a damaged file
  Stave(0).SetDisplayList(list);
  Stave(1).SetDisplayList(unrelated);
  int before = ScoreDisplayListCount();
  // Both fields are cleared, but the count falls by one only: the second handle is not in the
  // score's register and stays valid, so the test disposes it itself.
  FreeStyleCaches(sequence);
  EXPECT_EQ(Stave(0).DisplayList(), 0u);
  EXPECT_EQ(Stave(1).DisplayList(), 0u);
  EXPECT_EQ(ScoreDisplayListCount(), before - 1);
  EXPECT_FALSE(IsScoreDisplayList(list));
  EXPECT_TRUE(IsValidHandle(unrelated));
  DisposeHandle(unrelated);
}

TEST_F(StyleCacheTest, ForgettingKeepsTheListsAndDisposingFreesThem) {
  Handle list = NewDisplayList();
  Stave(1).SetDisplayList(list);
  ForEachStyleCache(kForgetStyleCaches);
  EXPECT_EQ(Stave(1).DisplayList(), 0u);
  EXPECT_TRUE(IsScoreDisplayList(list));
  // No stave names the list after the forgetting, so it is released through the handle kept here.
  DisposeDisplayList(list);
  Handle second = NewDisplayList();
  Stave(0).SetDisplayList(second);
  FreeAllScoreCaches();
  EXPECT_FALSE(IsScoreDisplayList(second));
  EXPECT_EQ(Stave(0).DisplayList(), 0u);
}

TEST_F(StyleCacheTest, ShrinkingKeepsTheUsedPartAndASpare) {
  Handle list = NewDisplayList();
  SetHandleSize(list, 4000);
  uint8_t* bytes = HandleBytes(list);
  bytes[0] = 10;  // one object of 10 bytes, then the terminating size word
  bytes[1] = 0;
  bytes[10] = 0;
  bytes[11] = 0;
  bytes[12] = 0;
  // Ten bytes of object and the three zero bytes at 10 to 12 make 13.
  EXPECT_EQ(DisplayListUsedBytes(list), 13u);
  Stave(0).SetDisplayList(list);
  ForEachStyleCache(kShrinkStyleCaches);
  EXPECT_EQ(GetHandleSize(list), 13u + kDisplayListSpare);
  EXPECT_EQ(Stave(0).DisplayList(), list);
  // A damaged object size counts the whole block as used.
  bytes = HandleBytes(list);
  // Low byte first this reads 0x7FFF, an object of 32767 bytes.
  bytes[0] = 0xFF;
  bytes[1] = 0x7F;
  EXPECT_EQ(DisplayListUsedBytes(list), GetHandleSize(list));
}

TEST_F(StyleCacheTest, RewritingTheStyleCopyDisposesItsLists) {
  Handle list = NewDisplayList();
  Stave(1).SetDisplayList(list);
  ASSERT_EQ(StyleToSeq(8, sequence), 1);  // "Bass", one stave
  // The new copy has no second stave to hold the handle, so the list has to go before the old copy
  // is overwritten.
  EXPECT_FALSE(IsScoreDisplayList(list));
}

TEST_F(StyleCacheTest, DamagedCopyLengthsAreBoundedOrRepaired) {
  SequenceRef(GetSeqPtr(sequence)).SetStyleCopyLength(-6);
  ForEachStyleCache(kDisposeStyleCaches);
  // A negative length is reset to 0 by the walk, while the oversized one below is passed over and
  // left as it stands.
  EXPECT_EQ(SequenceRef(GetSeqPtr(sequence)).StyleCopyLength(), 0);
  SequenceRef(GetSeqPtr(sequence)).SetStyleCopyLength(7777);  // beyond the header
  FreeStyleCaches(sequence);
  ForEachStyleCache(kForgetStyleCaches);
  EXPECT_EQ(SequenceRef(GetSeqPtr(sequence)).StyleCopyLength(), 7777);
}

}  // namespace
}  // namespace orvandel::testing
