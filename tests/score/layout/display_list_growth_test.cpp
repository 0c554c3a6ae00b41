// A display list that cannot grow: the append fails without writing, the
// user is warned once per pass, and growth works again once memory is
// back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/mem/address_space.h"
#include "platform/handle_memory.h"
#include "score/layout/display_lists.h"
#include "score/layout/display_object.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class DisplayListGrowthTest : public EventSongFixture {
 protected:
  void TearDown() override {
    host::SetSpaceLimitForTesting(0);
    SetMemoryWarningCounter(0);
    if (list_) DisposeHandle(list_);
    for (Handle h : fillers_) DisposeHandle(h);
    EventSongFixture::TearDown();
  }
  // Leaves about `bytes` of the space free, so growth beyond it fails.
  // Blocks earlier tests left above the new end keep the runs they freed
  // below it, so free runs larger than `bytes` are filled.
  void LeaveSpaceFree(uint32_t bytes) {
    const host::SpaceStatus s = host::GetSpaceStatus();
    host::SetSpaceLimitForTesting(s.totalBytes - s.freeBytes + bytes);
    for (int i = 0; i < 1000; ++i) {
      const uint32_t largest = host::GetSpaceStatus().largestFree;
      if (largest <= bytes) break;
      const Handle filler = NewHandle(largest - 256);
      if (!IsValidHandle(filler)) break;
      fillers_.push_back(filler);
    }
    ASSERT_LE(host::GetSpaceStatus().largestFree, bytes);
  }
  // Appends 16-byte objects until one fails; answers how many fitted.
  int FillUntilFull() {
    for (int fitted = 0; fitted < 1000; ++fitted) {
      if (AppendDisplayObject(16) == 0) return fitted;
    }
    ADD_FAILURE() << "the list never filled";
    return -1;
  }
  Handle list_ = 0;
  std::vector<Handle> fillers_;
};

TEST_F(DisplayListGrowthTest, AFailedGrowthWarnsOncePerPassAndWritesNothing) {
  list_ = NewHandleClear(200);
  ASSERT_TRUE(IsValidHandle(list_));
  BeginDisplayListWrite(list_, 0);
  LeaveSpaceFree(20000);  // less than the growth plus the memory reserve
  ASSERT_FALSE(HasFatalFailure());
  SetMemoryWarningCounter(1);

  const int fitted = FillUntilFull();
  // The write limit lies 50 bytes below the end, and an object needs 50
  // more bytes behind it: offsets 0 to 80 fit in 200 bytes.
  EXPECT_EQ(fitted, 6);
  const uint32_t write = CurrentDisplayList().write;
  EXPECT_EQ(write, 16u * static_cast<uint32_t>(fitted));
  EXPECT_EQ(GetHandleSize(list_), 200u) << "the block is left as it was";
  ASSERT_EQ(alerts(), std::vector<std::string>{"[1][Not enough memory (1024).][OK]"});
  EXPECT_EQ(MemoryWarningCounter(), 0);

  // The same pass fails again silently, still writing nothing.
  EXPECT_EQ(AppendDisplayObject(16), 0u);
  EXPECT_EQ(CurrentDisplayList().write, write);
  EXPECT_EQ(alerts().size(), 1u);

  // The next pass is warned again.
  SetMemoryWarningCounter(1);
  EXPECT_EQ(AppendDisplayObject(16), 0u);
  EXPECT_EQ(alerts().size(), 2u);

  // With memory back the list grows by one step and the object is written.
  host::SetSpaceLimitForTesting(0);
  const Ptr32 object = AppendDisplayObject(16);
  ASSERT_NE(object, 0u);
  EXPECT_EQ(GetHandleSize(list_), 200u + 1024u);
  EXPECT_EQ(DisplayObjectRef(object).Size(), 16);
  EXPECT_EQ(CurrentDisplayList().write, write + 16);
  EXPECT_EQ(alerts().size(), 2u);
}

}  // namespace
}  // namespace orvandel::testing
