// A score window's buffers: made on first use with the new window's
// state, kept while they exist, freed at close.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_list.h"
#include "score/model/score_window_record.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

// Runs InitScoreWindowData and CloseScoreWindowData on a test editor window and reads the outcome
// through two views of the same address, ScoreWindowRef and EditorWindowRef. Each test makes its
// own window, so no buffers carry over between tests. Init gives 0 on success and -1 for a window
// marked as failed, and it checks the 19-entry order table on the way. Where Init succeeded, the
// window is closed again before the test ends.
class ScoreWindowDataTest : public SongFixture {};

TEST_F(ScoreWindowDataTest, FirstUseMakesTheBuffersOnce) {
  TestEditorWindow window(1, WT_SCORE);
  ScoreWindowRef w(window.address());
  ASSERT_EQ(InitScoreWindowData(window.address()), 0);
  const Handle staff = w.StaffList();
  const Handle layout = w.LayoutBlock();
  ASSERT_TRUE(IsValidHandle(staff));
  ASSERT_TRUE(IsValidHandle(layout));
  EXPECT_EQ(GetHandleSize(staff), kStaffListGrowth);
  EXPECT_EQ(GetHandleSize(layout), kScoreLayoutBlockFirstSize);
  EXPECT_EQ(w.StaffCount(), -1);
  EXPECT_EQ(w.LaidOutExtent(), 0);
  EXPECT_EQ(w.RefreshFlags(), 0x1D8u);
  EXPECT_EQ(EditorWindowRef(window.address()).LeftHeaderWidth(), 114);
  // The cleared order table is no permutation: reset to 0 .. 18.
  for (int i = 0; i < kScoreOrderTableSize; ++i) EXPECT_EQ(w.OrderEntry(i), i);

  // Flags and header width get values that differ from the first call's 0x1D8 and 114, so a second
  // call that set them up again would show.
  w.SetRefreshFlags(0);
  EditorWindowRef(window.address()).SetLeftHeaderWidth(90);
  ASSERT_EQ(InitScoreWindowData(window.address()), 0);
  EXPECT_EQ(w.StaffList(), staff);  // kept
  EXPECT_EQ(w.LayoutBlock(), layout);
  EXPECT_EQ(w.RefreshFlags(), 0u);
  EXPECT_EQ(EditorWindowRef(window.address()).LeftHeaderWidth(), 90);

  // The handles saved above stay in local variables, so the test can tell that the blocks are gone
  // and, separately, that the window's fields are back to 0.
  CloseScoreWindowData(window.address());
  EXPECT_FALSE(IsValidHandle(staff));
  EXPECT_FALSE(IsValidHandle(layout));
  EXPECT_EQ(w.StaffList(), 0u);
  EXPECT_EQ(w.LayoutBlock(), 0u);
}

TEST_F(ScoreWindowDataTest, OrderTableIsResetOnlyWhenItIsNoPermutation) {
  struct Case {
    const char* name;
    int swapWith;      // entry 0 swapped with this one (-1: none)
    int duplicateAt;   // entry set to 0 (-1: none)
    int outOfRangeAt;  // entry set to 19 (-1: none)
    bool kept;
  };
  const Case cases[] = {
      {"identity", -1, -1, -1, true},
      {"a permutation", 7, -1, -1, true},
      {"a value twice", -1, 5, -1, false},
      {"a value beyond 18", -1, -1, 18, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditorWindow window(1, WT_SCORE);
    ScoreWindowRef w(window.address());
    uint8_t order[kScoreOrderTableSize];
    for (int i = 0; i < kScoreOrderTableSize; ++i) order[i] = static_cast<uint8_t>(i);
    // Swapping entries 0 and 7 keeps each value from 0 to 18 once, so 7 must still stand in entry
    // 0 afterwards; the identity case alone could not tell kept from reset.
    if (c.swapWith >= 0) std::swap(order[0], order[c.swapWith]);
    if (c.duplicateAt >= 0) order[c.duplicateAt] = 0;
    if (c.outOfRangeAt >= 0) order[c.outOfRangeAt] = 19;
    for (int i = 0; i < kScoreOrderTableSize; ++i) w.SetOrderEntry(i, order[i]);
    ASSERT_EQ(InitScoreWindowData(window.address()), 0);
    for (int i = 0; i < kScoreOrderTableSize; ++i) EXPECT_EQ(w.OrderEntry(i), c.kept ? order[i] : i);
    CloseScoreWindowData(window.address());
  }
}

TEST_F(ScoreWindowDataTest, FailedWindowGetsNoBuffers) {
  TestEditorWindow window(1, WT_SCORE);
  ScoreWindowRef w(window.address());
  // The mark is set before the first call, as buffers made earlier would already fill both fields.
  w.SetRefreshFlags(kScoreRefreshFailed);
  EXPECT_EQ(InitScoreWindowData(window.address()), -1);
  EXPECT_EQ(w.StaffList(), 0u);
  EXPECT_EQ(w.LayoutBlock(), 0u);
}

TEST_F(ScoreWindowDataTest, ClosingAnotherWindowTypeLeavesItsBytes) {
  TestEditorWindow window(1);  // not a score window
  ScoreWindowRef w(window.address());
  Handle h = NewHandle(16);
  w.SetStaffList(h);  // whatever that editor keeps there
  CloseScoreWindowData(window.address());
  EXPECT_EQ(w.StaffList(), h);
  EXPECT_TRUE(IsValidHandle(h));
  DisposeHandle(h);
}

}  // namespace
}  // namespace orvandel::testing
