#include "platform/handle_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/mem.h"
#include "platform/alerts.h"
#include "platform/handle_record.h"

namespace orvandel {
namespace {

std::vector<std::string> alerts;
int RecordAlert(int defaultButton, const std::string& text) {
  alerts.push_back(text);
  return defaultButton;
}

class HandleMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    alerts.clear();
    SetAlertObserver(RecordAlert);
    SetMemoryWarningCounter(1);
    InitMemory();
    ASSERT_EQ(MemError(), 0);
  }
  void TearDown() override {
    SetAlertObserver(nullptr);
    host::SetSpaceLimitForTesting(0);
  }

  // A handle of `size` whose heap block is directly followed by the block of
  // another handle (`fence`), so it cannot grow in place until the fence is
  // disposed, and then has the fence's room.  Earlier tests in the same
  // process may have left holes: tries until the two blocks are adjacent,
  // keeping every pair that is not (a left-over hole takes the handle, a
  // hole of the fence's size the fence, until none is left).
  Handle HandleWithFence(uint32_t size, Handle* fence, uint32_t fenceSize = kFenceSize) {
    for (int i = 0; i < kFenceTries; ++i) {
      Handle h = NewHandle(size);
      Handle f = NewHandle(fenceSize);
      if (HandleData(f) - 4 == HandleData(h) - 4 + ((size + 4 + 15) & ~15u)) {
        *fence = f;
        return h;
      }
      strays_.push_back(h);
      strays_.push_back(f);
    }
    ADD_FAILURE() << "no two adjacent blocks";
    *fence = 0;
    return 0;
  }
  // The same for fixed blocks.
  Ptr32 BlockWithFence(uint32_t size, Ptr32* fence) {
    for (int i = 0; i < kFenceTries; ++i) {
      Ptr32 b = AllocBlockClear(size);
      Ptr32 f = AllocBlock(kFenceSize);
      if (f == b + ((size + 15) & ~15u)) {
        *fence = f;
        return b;
      }
    }
    ADD_FAILURE() << "no two adjacent blocks";
    *fence = 0;
    return 0;
  }
  static constexpr uint32_t kFenceSize = 8192;
  // Enough for the holes a whole executable's earlier tests may leave; the
  // pairs kept are never written, so they take address space, not memory.
  static constexpr int kFenceTries = 20000;
  std::vector<Handle> strays_;

  // Leaves about `bytes` of the space free, so growth beyond it fails.
  // Earlier tests may have left holes below blocks still in use, and blocks
  // above the limit do not count against it.  The free bytes below a limit
  // grow with it (by one alignment step at most per step), so the lowest
  // limit that leaves at least `bytes` free below it, found by halving,
  // leaves them to within that step however the space is cut up.
  static void LeaveFree(uint32_t bytes) {
    host::SetSpaceLimitForTesting(0);
    const host::SpaceStatus whole = host::GetSpaceStatus();
    if (whole.freeBytes < bytes) {
      ADD_FAILURE() << "the space has only " << whole.freeBytes << " free bytes, not " << bytes;
      return;
    }
    auto freeBelow = [](uint32_t limit) {
      host::SetSpaceLimitForTesting(limit);
      return host::GetSpaceStatus().freeBytes;
    };
    uint32_t low = 0, high = whole.totalBytes;  // too few free below low; enough below high
    while (high - low > 1) {
      const uint32_t mid = low + (high - low) / 2;
      (freeBelow(mid) >= bytes ? high : low) = mid;
    }
    const uint32_t left = freeBelow(high);
    if (left < bytes || left > bytes + 16) ADD_FAILURE() << "the free bytes did not come down to " << bytes << ": " << left;
  }
};

TEST_F(HandleMemoryTest, NewHandleMakesAnUnlockedRecordInTheSpace) {
  Handle h = NewHandle(100);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(MemError(), 0);
  EXPECT_TRUE(host::InSpace(h, kHandleRecordSize));
  EXPECT_EQ(HandleRecordRef(h).Marker(), '{');
  EXPECT_EQ(GetHandleState(h), kHandleAllocated);
  EXPECT_EQ(GetHandleSize(h), 100u);
  Ptr32 data = HandleData(h);
  EXPECT_TRUE(host::InSpace(data, 100));
  EXPECT_EQ(host::SpaceBlockSize(data - 4), 104u) << "the heap block is 4 bytes larger, data 4 bytes in";
  EXPECT_EQ(LockHandleIfUnlocked(h), 0);
  EXPECT_EQ(IsHandleLocked(h), 1);
  EXPECT_EQ(LockHandleIfUnlocked(h), 1);
  EXPECT_EQ(UnlockHandleIfLocked(h), 1);
  EXPECT_EQ(UnlockHandleIfLocked(h), 0);
}

TEST_F(HandleMemoryTest, NewHandleClearZeroes) {
  Handle h = NewHandleClear(4000);
  ASSERT_NE(h, 0u);
  std::vector<uint8_t> zeros(4000, 0);
  EXPECT_EQ(std::memcmp(HandleBytes(h), zeros.data(), zeros.size()), 0);
}

TEST_F(HandleMemoryTest, RecordsComeInBlocksOfSixtyFourAndAreReused) {
  std::vector<Handle> hs;
  for (int i = 0; i < 64; ++i) hs.push_back(NewHandle(8));
  for (int i = 1; i < 64; ++i) EXPECT_EQ(hs[i], hs[0] + i * kHandleRecordSize) << i;
  Handle more = NewHandle(8);
  ASSERT_NE(more, 0u);
  EXPECT_TRUE(more < hs[0] || more >= hs[0] + 64 * kHandleRecordSize) << "a new block of records";
  DisposeHandle(hs[10]);
  EXPECT_EQ(NewHandle(8), hs[10]) << "a freed record is the free-list head";
}

TEST_F(HandleMemoryTest, DisposeTwiceIsIgnored) {
  Handle h = NewHandle(16);
  DisposeHandle(h);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(HandleRecordRef(h).Marker(), 0);
  DisposeHandle(h);
  EXPECT_EQ(MemError(), 0);
  EXPECT_FALSE(IsValidHandle(h));
  Handle v = NewHandle(4);
  DisposeHandleVar(&v);
  EXPECT_EQ(v, 0u);
  DisposeHandleVar(&v);
  EXPECT_EQ(DisposeHandleSafe(0), 0);
}

TEST_F(HandleMemoryTest, InvalidHandlesAreRefusedWithoutTouchingMemory) {
  Handle h = NewHandle(16);
  Handle freed = NewHandle(16);
  DisposeHandle(freed);
  Ptr32 plain = host::SpaceAlloc(64, true);
  HandleRecordRef(plain).SetFlags(kHandleAllocated);
  HandleRecordRef(plain).SetMarker('{');  // looks like a record but is no record
  for (Handle bad : {Handle{0}, freed, h + 1, plain, Handle{0x7FFFFF00}}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(GetHandleSize(bad), 0u);
    EXPECT_EQ(MemError(), ERR_BAD_HANDLE);
    EXPECT_EQ(HLock(bad), bad);
    EXPECT_EQ(MemError(), ERR_BAD_HANDLE);
    EXPECT_EQ(GetHandleState(bad), 0);
    SetHandleSize(bad, 10);
    EXPECT_EQ(MemError(), ERR_BAD_HANDLE);
  }
  EXPECT_EQ(host::Load32(plain, 4), 0u);
}

TEST_F(HandleMemoryTest, SizesThatDoNotFitTheSpaceAreRefused) {
  EXPECT_EQ(NewHandle(0xFFFFFFFFu), 0u);
  EXPECT_EQ(MemError(), ERR_NO_MEMORY);
  EXPECT_EQ(NewHandleClear(0x7FFFFFFEu), 0u);
  EXPECT_EQ(MemError(), ERR_NO_MEMORY);
  Handle h = NewHandle(8);
  SetHandleSize(h, 0xFFFFFFF0u);
  EXPECT_EQ(MemError(), ERR_NO_MEMORY);
  EXPECT_EQ(GetHandleSize(h), 8u);
}

TEST_F(HandleMemoryTest, UnlockedResizeMayMoveAndKeepsTheData) {
  Handle fence = 0;
  Handle h = HandleWithFence(32, &fence);
  ASSERT_NE(h, 0u);
  std::memcpy(HandleBytes(h), "abcdefghijklmnopqrstuvwxyz012345", 32);
  Ptr32 before = HandleData(h);
  SetHandleSize(h, 64 * 1024);
  ASSERT_EQ(MemError(), 0);
  EXPECT_NE(HandleData(h), before);
  EXPECT_EQ(GetHandleSize(h), 64u * 1024);
  EXPECT_EQ(std::memcmp(HandleBytes(h), "abcdefghijklmnopqrstuvwxyz012345", 32), 0);
  DisposeHandle(fence);
}

TEST_F(HandleMemoryTest, LockedResizeThatCannotStayInPlaceFailsAndLeavesTheData) {
  Handle fence = 0;
  Handle h = HandleWithFence(32, &fence);
  ASSERT_NE(h, 0u);
  std::memcpy(HandleBytes(h), "locked data stays where it was.", 32);
  HLock(h);
  Ptr32 before = HandleData(h);
  SetHandleSize(h, 4096);
  EXPECT_EQ(MemError(), ERR_NO_MEMORY);
  EXPECT_EQ(HandleData(h), before);
  EXPECT_EQ(GetHandleSize(h), 32u);
  EXPECT_STREQ(reinterpret_cast<char*>(HandleBytes(h)), "locked data stays where it was.");
  // Once the following space is free the locked handle grows in place.
  DisposeHandle(fence);
  SetHandleSize(h, 4096);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(HandleData(h), before);
  EXPECT_EQ(GetHandleSize(h), 4096u);
}

TEST_F(HandleMemoryTest, SameSizeResizeReturnsAtOnceWithNoError) {
  Handle h = NewHandle(48);
  GetHandleSize(0);
  ASSERT_EQ(MemError(), ERR_BAD_HANDLE);
  Ptr32 before = HandleData(h);
  SetHandleSize(h, 48);
  EXPECT_EQ(MemError(), 0);
  EXPECT_EQ(HandleData(h), before);
}

TEST_F(HandleMemoryTest, CheckedResizeKeepsTheReserveAndNeverMovesALockedHandle) {
  Handle fence = 0;
  Handle h = HandleWithFence(100, &fence);
  ASSERT_NE(h, 0u);
  HLock(h);
  Ptr32 before = HandleData(h);
  EXPECT_EQ(SetHandleSizeChecked(h, 200), 0) << "no room in place for 200 + 33000";
  EXPECT_EQ(MemError(), ERR_NO_MEMORY);
  EXPECT_EQ(HandleData(h), before);
  EXPECT_EQ(GetHandleSize(h), 100u);
  EXPECT_EQ(IsHandleLocked(h), 1);
  HUnlock(h);
  EXPECT_EQ(SetHandleSizeChecked(h, 200), 1);
  EXPECT_EQ(GetHandleSize(h), 200u);
  EXPECT_EQ(IsHandleLocked(h), 0);
  DisposeHandle(fence);
}

TEST_F(HandleMemoryTest, CheckedResizeFailsWhenTheReserveIsMissing) {
  Handle h = NewHandle(1000);
  LeaveFree(20000);
  EXPECT_EQ(SetHandleSizeChecked(h, 2000), 0) << "2000 would fit, 2000 + 33000 does not";
  EXPECT_EQ(GetHandleSize(h), 1000u);
  EXPECT_FALSE(HasMemoryReserve(0));
  host::SetSpaceLimitForTesting(0);
  EXPECT_TRUE(HasMemoryReserve(1000));
  EXPECT_EQ(SetHandleSizeChecked(h, 2000), 1);
}

TEST_F(HandleMemoryTest, GrowHandleLeavesALargeEnoughHandleAlone) {
  Handle h = NewHandle(500);
  Handle var = h;
  Ptr32 before = HandleData(h);
  EXPECT_EQ(GrowHandle(&var, 300), 500u);
  EXPECT_EQ(var, h);
  EXPECT_EQ(HandleData(h), before);
  EXPECT_EQ(GetHandleSize(h), 500u);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(HandleMemoryTest, GrowHandleMakesAZeroedHandleWhenNoneIsHeld) {
  Handle var = 0;
  EXPECT_EQ(GrowHandle(&var, 700), 700u);
  ASSERT_TRUE(IsValidHandle(var));
  EXPECT_EQ(GetHandleSize(var), 700u);
  EXPECT_EQ(host::Load32(HandleData(var), 696), 0u);
}

TEST_F(HandleMemoryTest, OnlyTheFirstFailureOfAnOperationWarnsWithTheBytesTried) {
  Handle var = NewHandle(100);
  LeaveFree(40000);
  SetMemoryWarningCounter(1);
  EXPECT_EQ(GrowHandle(&var, 50000), 0u);
  EXPECT_EQ(MemError(), ERR_NO_MEMORY);
  EXPECT_EQ(GetHandleSize(var), 100u);
  Handle none = 0;
  EXPECT_EQ(GrowHandle(&none, 60000), 0u);
  EXPECT_EQ(none, 0u);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "[1][Not enough memory (83000).][OK]");
  EXPECT_EQ(MemoryWarningCounter(), 0) << "the operation can see that memory ran out";
  // The next operation sets the counter again and is warned again.
  SetMemoryWarningCounter(1);
  EXPECT_EQ(GrowHandle(&none, 60000), 0u);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1], "[1][Not enough memory (93000).][OK]");
}

TEST_F(HandleMemoryTest, LockedGrowStaysInPlaceOrFails) {
  // A grow asks for the memory reserve on top of the new size: the fence
  // alone makes room for both once it goes, whatever blocks earlier tests
  // left beyond it.
  Handle fence = 0;
  Handle h = HandleWithFence(64, &fence, kMemoryReserve + 1024);
  ASSERT_NE(h, 0u);
  HLock(h);
  Ptr32 before = HandleData(h);
  Handle var = h;
  EXPECT_EQ(GrowHandle(&var, 128), 0u);
  EXPECT_EQ(HandleData(h), before);
  EXPECT_EQ(GetHandleSize(h), 64u);
  EXPECT_EQ(alerts.size(), 1u);
  DisposeHandle(fence);
  EXPECT_EQ(GrowHandle(&var, 128), 128u);
  EXPECT_EQ(HandleData(h), before);
}

TEST_F(HandleMemoryTest, WarningCounterCountsDown) {
  SetMemoryWarningCounter(2);
  WarnNotEnoughMemory(10);
  WarnNotEnoughMemory(20);
  WarnNotEnoughMemory(30);
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1], "[1][Not enough memory (20).][OK]");
  WarnNotEnoughMemoryOnce(40);
  EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(HandleMemoryTest, FreeMemoryFiguresReportTheSpaceBelowTwoGiB) {
  uint32_t growth = 99;
  uint32_t max = MaxMem(&growth);
  EXPECT_EQ(growth, 0u);
  EXPECT_GT(max, 100u * 1024 * 1024);
  EXPECT_LT(max, 0x80000000u);
  uint32_t total = 0, contiguous = 0;
  FreeAndContiguous(&total, &contiguous);
  EXPECT_EQ(total, FreeMemory());
  EXPECT_LE(contiguous, total);
  EXPECT_LT(ZoneStart(), ZoneEnd());
  EXPECT_LE(ZoneEnd(), host::kSpaceEnd);
  Handle big = NewHandle(1 << 20);
  EXPECT_LE(FreeMemory(), total - (1u << 20));
  DisposeHandle(big);
}

TEST_F(HandleMemoryTest, LockedWrappers) {
  Handle h = NewLockedHandleClear(40);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(IsHandleLocked(h), 1);
  EXPECT_EQ(MemError(), 0);
  Ptr32 p = NewLockedBlock(12);
  EXPECT_NE(p, 0u);
  EXPECT_EQ(host::Load32(p, 8), 0u);
  Handle u = NewHandle(4);
  EXPECT_EQ(LockHandleGetData(u), HandleData(u));
  EXPECT_EQ(IsHandleLocked(u), 1);
  EXPECT_EQ(LockHandleGetData(0), 0u);
  EXPECT_EQ(QueryHandleSize(u), 4u);
  EXPECT_FALSE(IsHandleEmpty(u));
  EXPECT_TRUE(IsHandleEmpty(0));
}

TEST_F(HandleMemoryTest, FixedBlocks) {
  Ptr32 fence = 0;
  Ptr32 a = BlockWithFence(64, &fence);
  ASSERT_NE(a, 0u);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(host::Load32(a, 60), 0u);
  EXPECT_EQ(ResizeBlock(a, 4096), 0u);
  EXPECT_EQ(MemError(), ERR_NO_MEMORY);
  EXPECT_EQ(ResizeBlock(a, 32), a);
  EXPECT_EQ(MemError(), 0);
  FreeBlock(fence);
  FreeBlock(a);
}

}  // namespace
}  // namespace orvandel
