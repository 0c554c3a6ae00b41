// Scrolling the event list to events, positions and the selection, and
// stepping row by row: the step held on a button grows with the distance,
// each step selects the event at the focus row, the list's ends hold.
#include "editors/event_list/event_list_scroll.h"

#include <gtest/gtest.h>

#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kScrollBar1 = 0x960000;
constexpr int kScrollRow = 16;

class EventListScrollTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    std::vector<Cell> cells;
    for (int k = 0; k < 20; ++k) {
      cells.push_back(Note(kScrollBar1 + k * 61440, 60, 100, k == 12));
      cells.push_back(Length(61440));
    }
    seq_ = NewSeqWith(cells);
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq_));
    EventListWindowRef w(window_->address());
    w.SetHideContinuation(1);
    w.SetRowHeight(kScrollRow);
    w.SetHeight(200);  // focus offset 100 - 32 = 68, snapped: 64
    SetCurrentEditorWindow(window_->address());
  }
  void TearDown() override {
    SetCurrentEditorWindow(0);
    window_.reset();
    EventSongFixture::TearDown();
  }
  EventListWindowRef W() { return EventListWindowRef(window_->address()); }
  int32_t seq_ = -1;
  std::unique_ptr<TestEditorWindow> window_;
};

TEST_F(EventListScrollTest, ToEventsPositionsAndTheSelection) {
  ASSERT_EQ(ListFocusOffset(window_->address()), 64);
  ScrollListToEvent(window_->address(), EventAt(seq_, 5), 0, false);
  EXPECT_EQ(W().ScrollY(), 6 * kScrollRow);  // the start line is row 0
  ScrollListToEvent(window_->address(), 0, 64, false);
  EXPECT_EQ(W().ScrollY(), 13 * kScrollRow - 64);
  ScrollListToPosition(window_->address(), kScrollBar1 + 3 * 61440, 0, false);
  EXPECT_EQ(W().ScrollY(), 5 * kScrollRow);  // the first event after position + 256
  ScrollListToPosition(window_->address(), 0, 64, false);
  EXPECT_EQ(W().ScrollY(), 0);  // clamped at 0
  ScrollListToPosition(window_->address(), 0, 64, true);
  EXPECT_EQ(W().ScrollY(), kScrollRow - 64);
  // Visible or not, and the scroll to the selection at the focus offset.
  W().SetScrollY(0);
  EXPECT_FALSE(IsSelectionVisible(window_->address()));
  EXPECT_TRUE(ScrollToSelection(window_->address(), false));
  EXPECT_EQ(W().ScrollY(), 13 * kScrollRow - 64);
  EXPECT_TRUE(IsSelectionVisible(window_->address()));
  EXPECT_FALSE(ScrollToSelection(window_->address(), false));
  // Other windows do not scroll.
  TestEditorWindow arrange(static_cast<int16_t>(seq_), WT_ARRANGE);
  EXPECT_FALSE(ScrollToSelection(arrange.address(), false));
}

TEST_F(EventListScrollTest, StepsSelectTheFocusRowWithinTheList) {
  W().SetScrollY(kScrollRow - 64);  // the first event at the focus row
  StepListDown(window_->address());
  EXPECT_EQ(W().ScrollY(), 2 * kScrollRow - 64);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 1)));
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 12)));
  StepListWhileHeld(window_->address(), 3);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 4)));
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 1)));
  // Up past the first row stops on it; down past the last stops there.
  StepListWhileHeld(window_->address(), -50);
  EXPECT_EQ(W().ScrollY(), kScrollRow - 64);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 0)));
  StepListWhileHeld(window_->address(), 500);
  EXPECT_EQ(W().ScrollY(), 20 * kScrollRow - 64);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 19)));
  StepListUp(window_->address());
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 18)));
  // A scroll position between rows is aligned first.
  W().SetScrollY(5 * kScrollRow - 64 + 7);
  StepListDown(window_->address());
  EXPECT_EQ(W().ScrollY(), 6 * kScrollRow - 64);
}

TEST(EventListHeldStep, GrowsWithTheDistanceFromTheButton) {
  struct Case {
    int step, mouseY, want;
  };
  // Button at y 100, 25 high.
  const Case cases[] = {{1, 110, 1}, {-1, 110, -1}, {-1, 99, -1}, {-1, 50, -3}, {1, 125, 1},
                        {1, 150, 2}, {1, 200, 4},   {5, 150, 5}};
  for (const Case& c : cases) EXPECT_EQ(HeldStep(c.step, c.mouseY, 100, 25), c.want) << c.step << " " << c.mouseY;
}

}  // namespace
}  // namespace orvandel::testing
