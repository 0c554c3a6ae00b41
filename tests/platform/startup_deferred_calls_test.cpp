// The ring of deferred calls that the idle hook runs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/deferred_calls.h"

namespace orvandel {
namespace {

// Drives the ring of deferred calls through posting, draining, cancelling and looking up. The
// routines below log their arguments in one shared list as they run, so a test reads the order and
// number of the calls from that list. Ring and list both outlive a single test, so the fixture
// resets them before each one.
std::vector<uintptr_t> ran;
void Record(uintptr_t argument) { ran.push_back(argument); }
// The added 1000 tells the two routines apart in the log: argument 2 appears as 1002.
void Other(uintptr_t argument) { ran.push_back(1000 + argument); }
void PostsAnother(uintptr_t argument) {
  ran.push_back(argument);
  PostCall(Record, argument + 1);
}

class DeferredCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDeferredCallsForTesting();
    ran.clear();
  }
};

TEST_F(DeferredCalls, RunFirstInFirstOutAcrossTheWrap) {
  // Move the read position so the entries below wrap past the last slot.
  for (uintptr_t i = 0; i < 15; ++i) ASSERT_TRUE(PostCall(Record, i));
  RunDeferredCalls();
  ran.clear();
  // Counted from slot 0 of twenty, with 15 already used, these 12 entries take positions 15 to 26,
  // so the last seven land in slots 0 to 6.
  for (uintptr_t i = 1; i <= 12; ++i) ASSERT_TRUE(PostCall(i % 2 ? Record : Other, i));
  RunDeferredCalls();
  EXPECT_EQ(ran, (std::vector<uintptr_t>{1, 1002, 3, 1004, 5, 1006, 7, 1008, 9, 1010, 11, 1012}));
  EXPECT_EQ(PendingCallCount(), 0u);
}

TEST_F(DeferredCalls, AFullRingRefusesAndKeepsEveryPendingCall) {
  for (uintptr_t i = 0; i < kDeferredCallSlots; ++i) ASSERT_TRUE(PostCall(Record, i)) << i;
  EXPECT_FALSE(PostCall(Record, 99)) << "the twenty-first pending call is refused";
  EXPECT_EQ(PendingCallCount(), kDeferredCallSlots);
  RunDeferredCalls();
  ASSERT_EQ(ran.size(), kDeferredCallSlots);
  for (uintptr_t i = 0; i < kDeferredCallSlots; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_TRUE(PostCall(Record, 99)) << "room again after the drain";
}

TEST_F(DeferredCalls, ACallPostedDuringTheDrainWaitsForTheNextOne) {
  PostCall(PostsAnother, 10);
  RunDeferredCalls();
  EXPECT_EQ(ran, (std::vector<uintptr_t>{10}));
  EXPECT_TRUE(IsCallPosted(Record, 11));
  RunDeferredCalls();
  EXPECT_EQ(ran, (std::vector<uintptr_t>{10, 11}));
}

TEST_F(DeferredCalls, CancellingKeepsTheEntryAsAnEmptyRoutine) {
  PostCall(Record, 1);
  PostCall(Record, 2);
  PostCall(Record, 2);
  EXPECT_TRUE(CancelPostedCall(Record, 2));
  EXPECT_EQ(PendingCallCount(), 3u) << "the ring length is unchanged";
  EXPECT_TRUE(IsCallPosted(Record, 2)) << "only the first match is cancelled";
  // A match needs the routine and the argument together: 1 is pending for Record, not for Other.
  EXPECT_FALSE(CancelPostedCall(Other, 1));
  ASSERT_NE(FindPostedCall(Record, 1), nullptr);
  EXPECT_EQ(FindPostedCall(Record, 1)->argument, 1u);
  RunDeferredCalls();
  // Three calls were posted and one was cancelled, so 2 is logged once.
  EXPECT_EQ(ran, (std::vector<uintptr_t>{1, 2}));
  EXPECT_FALSE(IsCallPosted(Record, 2));
}

}  // namespace
}  // namespace orvandel
