// Pointers into the score window's blocks after a block moved or changed
// size, and the lock state the re-basing leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/handle_memory.h"
#include "score/layout/score_block_pointers.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

class ScoreBlockPointersTest : public SongFixture {
 protected:
  void TearDown() override {
    SetCurrentScoreWindowBlocks(0, 0);
    for (Handle h : owned) DisposeHandle(h);
    SongFixture::TearDown();
  }
  Handle Block(uint32_t size) {
    Handle h = NewHandleClear(size);
    owned.push_back(h);
    return h;
  }
  std::vector<Handle> owned;
};

TEST_F(ScoreBlockPointersTest, CursorKeepsItsOffsetOnlyWhenItLayInsideBothBlocks) {
  struct Case {
    const char* name;
    int32_t cursorOffset;  // from the old begin
    uint32_t newSize;
    int32_t expectedOffset;  // from the new begin
  };
  const Case cases[] = {
      {"inside, block grown", 52, 4000, 52},
      {"at the old end, block grown", 1040, 4000, 1040},
      {"first byte", 0, 4000, 0},
      {"past the old end", 1041, 4000, 0},
      {"before the old begin", -4, 4000, 0},
      {"inside the old block, past the shrunk one", 900, 500, 0},
      {"inside, block shrunk", 400, 500, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = Block(1040);
    BlockPointers p;
    RebaseBlockPointers(h, &p);
    ASSERT_NE(p.begin, 0u);
    EXPECT_EQ(p.end, p.begin + 1040);
    EXPECT_EQ(p.cursor, p.begin);
    p.cursor = static_cast<Ptr32>(static_cast<int64_t>(p.begin) + c.cursorOffset);
    Handle filler = Block(64);  // so the grown block cannot simply extend in place
    (void)filler;
    SetHandleSize(h, c.newSize);
    ASSERT_EQ(GetHandleSize(h), c.newSize);
    RebaseBlockPointers(h, &p);
    EXPECT_EQ(p.begin, HandleData(h));
    EXPECT_EQ(p.end, p.begin + c.newSize);
    EXPECT_EQ(static_cast<int64_t>(p.cursor) - static_cast<int64_t>(p.begin), c.expectedOffset);
  }
}

TEST_F(ScoreBlockPointersTest, MissingBlockClearsThePointersAndEmptyOneCollapsesThem) {
  BlockPointers p{0x1000, 0x2000, 0x1800};
  RebaseBlockPointers(0, &p);
  EXPECT_EQ(p.begin, 0u);
  EXPECT_EQ(p.end, 0u);
  EXPECT_EQ(p.cursor, 0u);
  Handle empty = Block(0);
  p = BlockPointers{0x1000, 0x2000, 0x1800};
  RebaseBlockPointers(empty, &p);
  EXPECT_EQ(p.end, p.begin);  // a block of no bytes: the cursor cannot point past it
  EXPECT_EQ(p.cursor, p.begin);
  RebaseBlockPointers(empty, nullptr);  // no pointers to set: nothing happens
}

TEST_F(ScoreBlockPointersTest, WindowPointersFollowTheirBlocksAndKeepTheLockState) {
  Handle staff = Block(1040);
  Handle layout = Block(1000);
  HLock(layout);
  SetCurrentScoreWindowBlocks(staff, layout);
  ScoreWindowBlocks& b = CurrentScoreWindowBlocks();
  EXPECT_EQ(b.staff.begin, HandleData(staff));
  EXPECT_EQ(b.page.end, HandleData(layout) + 1000);
  b.staff.cursor = b.staff.begin + 104;
  b.page.cursor = b.page.begin + 10;
  const Ptr32 oldBegin = b.staff.begin;
  // A block as large as the staff block fits no free space in front of it
  // either, so it takes the space right behind it (or that space is too
  // small for the growth): the staff block cannot grow in place.
  Block(1040);
  SetHandleSize(staff, 2080);
  ASSERT_NE(HandleData(staff), oldBegin);  // the block moved
  RebaseScoreWindowPointers(false);
  EXPECT_EQ(b.staff.begin, HandleData(staff));
  EXPECT_EQ(b.staff.end, b.staff.begin + 2080);
  EXPECT_EQ(b.staff.cursor, b.staff.begin + 104);
  EXPECT_EQ(b.page.cursor, b.page.begin + 10);
  EXPECT_EQ(IsHandleLocked(staff), 0);
  EXPECT_NE(IsHandleLocked(layout), 0);

  RebaseScoreWindowPointers(true);
  EXPECT_EQ(b.staff.cursor, b.staff.begin);
  EXPECT_EQ(b.page.cursor, b.page.begin);
  EXPECT_NE(IsHandleLocked(layout), 0);
  HUnlock(layout);
}

}  // namespace
}  // namespace orvandel::testing
