// The update pass: every window with a form is walked in the update mode
// with that window current; windows a routine of the pass closes are
// skipped; the port and walk state come back as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "forms/form_tree.h"
#include "forms/walk_context.h"
#include "platform/window_updates.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

using testing::WindowFixture;

struct WalkSeen {
  WindowRecord* window;
  int16_t mode;
  uint8_t drawing;
  SpecItem* root;
};
std::vector<WalkSeen> gSeen;
bool gRecording = false;
// One-shot request: the next recorded walk of another window closes this one and clears the
// pointer.
WindowRecord* gCloseOnWalk = nullptr;

// Takes its snapshot from inside the walk, because the pass puts the current window and walk state
// back before UpdateAllWindows returns. The gRecording gate keeps walks during setup and teardown
// out of gSeen.
int RecordWalk(SpecItem*, int, int, DataPtr) {
  if (!gRecording) return 0;
  gSeen.push_back({CurrentWindowRecord(), Walk().mode, Walk().drawing, Walk().formRoot});
  if (gCloseOnWalk && gCloseOnWalk != CurrentWindowRecord()) {
    WindowRecord* other = gCloseOnWalk;
    // Cleared before CloseWindow, so a walk set off by the closing cannot ask for the same window
    // again.
    gCloseOnWalk = nullptr;
    CloseWindow(other);
  }
  return 0;
}

int gSlotUpdates = 0;
int32_t CountSlotUpdate(int32_t, int32_t, int32_t) {
  ++gSlotUpdates;
  return 0;
}

class UpdatePassTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    gSeen.clear();
    gRecording = false;
    gCloseOnWalk = nullptr;
    gSlotUpdates = 0;
    formA_.routine = RecordWalk;
    formB_.routine = RecordWalk;
    a_ = Plain(0x20080008, 40, 10, 10, 200, 100, "a");
    b_ = Plain(0x20080008, 40, 230, 10, 200, 100, "b");
    bare_ = Plain(0x20080008, 40, 10, 130, 200, 100, "bare");
    ASSERT_TRUE(a_ && b_ && bare_);
    a_->form = formA_.spec();
    b_->form = formB_.spec();
    bare_->slots[kSlotUpdate] = CountSlotUpdate;
  }
  // A test may have closed a_ or b_, so each record is checked for being live before it is written
  // to. The forms are members of this fixture and are detached before the base class tears the
  // windows down.
  void TearDown() override {
    gRecording = false;
    for (WindowRecord* r : {a_, b_}) {
      if (IsLiveWindowRecord(r)) r->form = nullptr;
    }
    WindowFixture::TearDown();
  }
  // Sorted by address so that the comparison does not depend on the order of the visits.
  // Duplicates stay in, so a window walked twice fails the test.
  std::vector<WindowRecord*> Walked() const {
    std::vector<WindowRecord*> out;
    for (const WalkSeen& s : gSeen) out.push_back(s.window);
    std::sort(out.begin(), out.end());
    return out;
  }
  RoutineContainerItem formA_, formB_;
  WindowRecord *a_ = nullptr, *b_ = nullptr, *bare_ = nullptr;
};

TEST_F(UpdatePassTest, EveryFormIsWalkedInUpdateModeWithItsWindowCurrent) {
  SetCurrentWindowRecord(bare_);
  // Mode and drawing get values that differ from the 256 and 0 expected inside the pass; otherwise
  // the checks at the end could not tell restored state from state left over by the pass.
  Walk().mode = WALK_DRAW;
  Walk().drawing = 1;
  Walk().formRoot = nullptr;
  gRecording = true;
  UpdateAllWindows();
  gRecording = false;
  std::vector<WindowRecord*> want{a_, b_};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Walked(), want);
  for (const WalkSeen& s : gSeen) {
    EXPECT_EQ(s.mode, 256);
    EXPECT_EQ(s.drawing, 0) << "the pass draws nothing itself";
    EXPECT_EQ(s.root, s.window->form);
  }
  EXPECT_EQ(gSlotUpdates, 1) << "the window without form ran its update slot";
  EXPECT_EQ(LastUpdatePass().walked, 2);
  EXPECT_EQ(LastUpdatePass().updated, 1);
  // Everything as before the pass.
  EXPECT_EQ(CurrentWindowRecord(), bare_);
  EXPECT_EQ(Walk().mode, WALK_DRAW);
  EXPECT_EQ(Walk().drawing, 1);
  EXPECT_EQ(Walk().formRoot, nullptr);
}

// The visiting order is not assumed. A first pass records it, then a second pass closes whichever
// window came second, while the first is being walked.
TEST_F(UpdatePassTest, AWindowClosedDuringThePassIsNotVisited) {
  gRecording = true;
  UpdateAllWindows();
  ASSERT_EQ(gSeen.size(), 2u);
  WindowRecord* first = gSeen[0].window;
  WindowRecord* second = gSeen[1].window;
  gSeen.clear();
  gCloseOnWalk = second;  // walking the first closes the second
  UpdateAllWindows();
  gRecording = false;
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].window, first);
  EXPECT_FALSE(IsLiveWindowRecord(second));
  // The counter belongs to the latest pass alone: 1 here, although the pass before it walked both
  // windows.
  EXPECT_EQ(LastUpdatePass().walked, 1);
}

}  // namespace
}  // namespace orvandel
