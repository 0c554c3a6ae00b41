/*
 * Checks a 32-bit address space carved out of host memory: blocks are taken and freed by address,
 * translated to host pointers and read or written through byte helpers, with a Windows-style
 * global heap tested on top. The tests share one space and one set of limits, so each test frees
 * its blocks and puts changed limits back. Several of them rely on where the next block lands: a
 * small "fence" taken right after a block keeps it from growing in place.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "host/mem.h"

namespace host {
namespace {

bool Inside(Addr32 a) { return a >= kSpaceStart && a < kSpaceEnd; }

TEST(AddressSpace, BlocksLieInsideTheSpaceAndConvertBothWays) {
  std::vector<Addr32> blocks;
  // The sizes straddle the 16-byte alignment: a block of 17 must still report 17, not 32. All
  // blocks stay allocated until the loop ends, so they lie side by side.
  for (uint32_t size : {1u, 15u, 16u, 17u, 4096u, 100000u}) {
    Addr32 a = SpaceAlloc(size);
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(Inside(a));
    EXPECT_TRUE(InSpace(a, size));
    EXPECT_EQ(a % 16, 0u);
    EXPECT_EQ(SpaceBlockSize(a), size);
    EXPECT_EQ(ToAddr32(HostPtr(a)), a);
    std::memset(HostPtr(a), 0xAB, size);
    blocks.push_back(a);
  }
  for (Addr32 a : blocks) SpaceFree(a);
  EXPECT_EQ(HostPtr(0), nullptr);
  EXPECT_EQ(HostPtr(0x8000), nullptr);
  EXPECT_EQ(HostPtr(kSpaceEnd), nullptr);
  int local = 0;
  EXPECT_EQ(ToAddr32(&local), 0u);
  // The range starts inside the space but runs four bytes past its end, so testing the start
  // address alone would not be enough.
  EXPECT_FALSE(InSpace(kSpaceEnd - 4, 8));
}

TEST(AddressSpace, FieldAccessIsTheSameTranslationWithoutTheCheck) {
  Addr32 a = SpaceAlloc(64);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(FieldPtr(a), HostPtr(a));
  EXPECT_EQ(FieldPtr(a + 63), HostPtr(a) + 63);
  Store32(a, 5, 0x12345678u);
  EXPECT_EQ(Load32(HostPtr(a) + 5), 0x12345678u);
  SpaceFree(a);
}

// A damaged address read through the field helpers faults at once: every
// 32-bit value lies in the reservation, and only the space is accessible.
TEST(AddressSpaceDeathTest, AFieldOutsideTheSpaceFaultsInsteadOfReachingOtherMemory) {
  // The threadsafe style runs the test program anew for the dying child, instead of continuing in
  // a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (Addr32 bad : {0u, 0x8000u, kSpaceEnd, 0xFFFFFFF0u}) {
    SCOPED_TRACE(bad);
    EXPECT_DEATH(
        {
          volatile uint8_t sink = Load8(bad);
          static_cast<void>(sink);
        },
        "");
  }
}

// How many of the whole pages of [a, a + size) are resident.
size_t ResidentPages(Addr32 a, uint32_t size) {
  // The start is rounded up and the end down, so pages shared with neighbours are not counted.
  // With 4096-byte pages, a = 0x10010 and size = 0x3000 give 0x11000 to 0x13000, two pages. The
  // range must be large enough to hold a whole page, or the subtraction wraps.
  const uint32_t page = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
  uint32_t first = (a + page - 1) & ~(page - 1);
  uint32_t last = (a + size) & ~(page - 1);
  std::vector<unsigned char> in((last - first) / page);
  if (mincore(HostPtr(first), last - first, in.data()) != 0) return 0;
  size_t n = 0;
  // Only the low bit of each mincore byte says whether the page is resident.
  for (unsigned char c : in) n += c & 1;
  return n;
}

class RetainedPages : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so no test's bound carries over to the next.
  void TearDown() override { SetRetainedBoundForTesting(0); }
  static constexpr uint32_t kMiB = 1024 * 1024;
};

TEST_F(RetainedPages, AFreedBlockKeepsItsPagesUpToTheBound) {
  SetRetainedBoundForTesting(8 * kMiB);
  Addr32 a = SpaceAlloc(kMiB);
  ASSERT_NE(a, 0u);
  // The block is written because a page never touched need not be resident, which would make the
  // count meaningless.
  std::memset(HostPtr(a), 1, kMiB);
  SpaceFree(a);
  // A megabyte is 256 pages of 4 KiB; the margin allows for partial pages at the ends.
  EXPECT_GT(ResidentPages(a, kMiB), 250u) << "a freed run under the bound stays mapped";

  SetRetainedBoundForTesting(kMiB / 2);
  Addr32 b = SpaceAlloc(2 * kMiB);
  ASSERT_NE(b, 0u);
  std::memset(HostPtr(b), 1, 2 * kMiB);
  SpaceFree(b);
  EXPECT_EQ(ResidentPages(b, 2 * kMiB), 0u) << "over the bound the pages go back to the system";
}

TEST_F(RetainedPages, PagesTakenAgainLeaveTheCountSoTheirNextFreeKeepsThemToo) {
  // The bound holds one 2 MiB run but not two. If reused pages stayed in the count, the second
  // free would reach 4 MiB and give them back.
  SetRetainedBoundForTesting(3 * kMiB);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Addr32 a = SpaceAlloc(2 * kMiB);
    ASSERT_NE(a, 0u);
    std::memset(HostPtr(a), 1, 2 * kMiB);
    SpaceFree(a);
    EXPECT_GT(ResidentPages(a, 2 * kMiB), 500u) << "a song closed and opened again keeps its pages";
  }
}

TEST_F(RetainedPages, PagesTakenAgainAreNeverGivenBackWhileInUse) {
  SetRetainedBoundForTesting(3 * kMiB);
  Addr32 a = SpaceAlloc(2 * kMiB);
  ASSERT_NE(a, 0u);
  std::memset(HostPtr(a), 1, 2 * kMiB);
  SpaceFree(a);  // retained
  // Reuses the retained run, partly, at an odd size.
  Addr32 used = SpaceAlloc(kMiB + 100);
  ASSERT_NE(used, 0u);
  // Addresses are multiples of 16 and 100 is not, so this block ends inside a page that its free
  // neighbour shares. Giving back that whole page would destroy the block's last bytes.
  std::memset(HostPtr(used), 0x5A, kMiB + 100);
  // A large free beside it goes over the bound: its run, joined with the
  // retained pages it meets, is given back.
  Addr32 big = SpaceAlloc(4 * kMiB);
  ASSERT_NE(big, 0u);
  std::memset(HostPtr(big), 1, 4 * kMiB);
  SpaceFree(big);
  Addr32 small = SpaceAlloc(64);  // and whatever the allocator does next
  const uint8_t* p = HostPtr(used);
  size_t wrong = 0;
  for (uint32_t i = 0; i < kMiB + 100; ++i) wrong += p[i] != 0x5A;
  EXPECT_EQ(wrong, 0u) << "a block in use lost its contents";
  SpaceFree(small);
  SpaceFree(used);
}

TEST(AddressSpace, GrowsInPlaceWhenTheFollowingSpaceIsFree) {
  Addr32 a = SpaceAlloc(64);
  Addr32 b = SpaceAlloc(64);
  ASSERT_EQ(b, a + 64) << "consecutive allocations are expected to be adjacent";
  // b is directly after a: a cannot grow in place until b is freed.
  EXPECT_FALSE(SpaceResizeInPlace(a, 128));
  EXPECT_EQ(SpaceBlockSize(a), 64u);
  SpaceFree(b);
  // Growing from 64 to 128 takes exactly the 64 bytes b has left.
  EXPECT_TRUE(SpaceResizeInPlace(a, 128));
  EXPECT_EQ(SpaceBlockSize(a), 128u);
  // Shrinking in place always works and frees the tail for reuse.
  EXPECT_TRUE(SpaceResizeInPlace(a, 32));
  Addr32 c = SpaceAlloc(64);
  EXPECT_EQ(c, a + 32);
  SpaceFree(c);
  SpaceFree(a);
}

TEST(AddressSpace, ReallocMovesOnlyWhenItMustAndKeepsTheContents) {
  Addr32 a = SpaceAlloc(32);
  Addr32 fence = SpaceAlloc(32);
  std::memcpy(HostPtr(a), "0123456789abcdef0123456789abcdef", 32);
  // The fence leaves no room behind a, so growth has to copy the contents and release the old
  // block.
  Addr32 moved = SpaceRealloc(a, 4096);
  ASSERT_NE(moved, 0u);
  EXPECT_NE(moved, a);
  EXPECT_EQ(std::memcmp(HostPtr(moved), "0123456789abcdef0123456789abcdef", 32), 0);
  EXPECT_FALSE(SpaceIsBlock(a));
  Addr32 same = SpaceRealloc(moved, 100);
  EXPECT_EQ(same, moved);
  SpaceFree(same);
  SpaceFree(fence);
}

TEST(AddressSpace, FreedSpaceIsReused) {
  Addr32 a = SpaceAlloc(256);
  SpaceFree(a);
  Addr32 b = SpaceAlloc(256);
  EXPECT_EQ(a, b);
  SpaceFree(b);
}

TEST(AddressSpace, LimitMakesAllocationFailCleanly) {
  SpaceStatus before = GetSpaceStatus();
  // The limit is what is in use now plus 1 MiB: 2 MiB cannot fit, 512 KiB can.
  SetSpaceLimitForTesting(before.totalBytes - before.freeBytes + 1024 * 1024);
  EXPECT_EQ(SpaceAlloc(2 * 1024 * 1024), 0u);
  Addr32 a = SpaceAlloc(512 * 1024);
  EXPECT_NE(a, 0u);
  // A failed resize returns 0 and leaves the old block allocated at its old size, so the caller
  // still has to free it.
  EXPECT_EQ(SpaceRealloc(a, 4 * 1024 * 1024), 0u);
  EXPECT_EQ(SpaceBlockSize(a), 512u * 1024);
  SpaceFree(a);
  SetSpaceLimitForTesting(0);
  SpaceStatus after = GetSpaceStatus();
  EXPECT_EQ(after.freeBytes, before.freeBytes);
  EXPECT_EQ(after.totalBytes, kSpaceEnd - kSpaceStart);
}

TEST(GlobalHeap, FixedBlocksResizeInPlaceOnlyUnlessAllowedToMove) {
  HGLOBAL a = GlobalAlloc(GPTR, 40);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(Load32(a, 36), 0u);
  HGLOBAL fence = GlobalAlloc(GMEM_FIXED, 16);
  // Without GMEM_MOVEABLE a fixed block may not change its address, and the fence blocks growth in
  // place.
  EXPECT_EQ(GlobalReAlloc(a, 4000, 0), 0u);
  EXPECT_EQ(GlobalSize(a), 40u);
  HGLOBAL moved = GlobalReAlloc(a, 4000, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(moved, 0u);
  EXPECT_NE(moved, a);
  // The last word of the 4000 bytes lies in the grown part, which GMEM_ZEROINIT must clear.
  EXPECT_EQ(Load32(moved, 3996), 0u);
  EXPECT_EQ(GlobalLock(moved), moved);
  EXPECT_EQ(GlobalFree(moved), 0u);
  EXPECT_EQ(GlobalFree(moved), moved) << "second free fails";
  EXPECT_EQ(GlobalFree(fence), 0u);
}

TEST(GlobalHeap, MoveableBlocksMoveOnlyWhileUnlocked) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, 0u);
  // A moveable handle has its top bit set and is not the data's address; GlobalLock supplies that.
  EXPECT_GE(h, 0x80000000u);
  Addr32 data = GlobalLock(h);
  ASSERT_NE(data, 0u);
  Store32(data, 0, 0x12345678);
  HGLOBAL fence = GlobalAlloc(GMEM_FIXED, 16);
  EXPECT_EQ(GlobalReAlloc(h, 8192, 0), 0u) << "locked: no room in place";
  // FALSE here means the lock count has reached zero, not that the call failed.
  EXPECT_EQ(GlobalUnlock(h), FALSE);
  // The handle survives the move but the data address does not, so it has to be locked again.
  EXPECT_EQ(GlobalReAlloc(h, 8192, 0), h);
  EXPECT_EQ(GlobalSize(h), 8192u);
  Addr32 now = GlobalLock(h);
  EXPECT_NE(now, data);
  EXPECT_EQ(Load32(now, 0), 0x12345678u);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), 0u);
  GlobalFree(fence);
}

TEST(GlobalHeap, MemoryStatusReportsTheSpaceBelowTwoGiB) {
  MEMORYSTATUS s{};
  GlobalMemoryStatus(&s);
  EXPECT_EQ(s.dwTotalPhys, kSpaceEnd - kSpaceStart);
  EXPECT_LT(s.dwAvailPhys, 0x80000000u);
  EXPECT_GT(s.dwAvailPhys, 0u);
  HGLOBAL a = GlobalAlloc(GMEM_FIXED, 1 << 20);
  MEMORYSTATUS t{};
  GlobalMemoryStatus(&t);
  // The drop is exactly the size asked for, so no bookkeeping overhead may be charged to the
  // space.
  EXPECT_EQ(s.dwAvailPhys - t.dwAvailPhys, 1u << 20);
  GlobalFree(a);
}

TEST(Bytes, LittleEndianAtOddOffsets) {
  Addr32 a = SpaceAlloc(16, true);
  Store32(a, 3, 0xA1B2C3D4);
  Store16(a, 9, 0xBEEF);
  EXPECT_EQ(Load8(a, 3), 0xD4);
  EXPECT_EQ(Load8(a, 6), 0xA1);
  EXPECT_EQ(Load32(a, 3), 0xA1B2C3D4u);
  EXPECT_EQ(LoadS32(a, 3), static_cast<int32_t>(0xA1B2C3D4u));
  EXPECT_EQ(Load16(a, 9), 0xBEEF);
  // 0xBEEF is 48879, and 48879 - 65536 = -16657.
  EXPECT_EQ(LoadS16(a, 9), -16657);
  // The 16-bit store covers bytes 9 and 10 only; byte 11 keeps the zero from the cleared
  // allocation.
  EXPECT_EQ(Load8(a, 11), 0);
  SpaceFree(a);
}

}  // namespace
}  // namespace host
