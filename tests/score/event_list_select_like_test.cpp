// The event list's pointer with Alt on a row's kind column selects the
// events like the clicked one through the score's select-equal routine.
#include <gtest/gtest.h>

#include <vector>

#include "editors/common/toolbox.h"
#include "editors/event_list/row_clicks.h"
#include "forms/mouse_tracking.h"
#include "platform/input_state.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/undo.h"
#include "tests/editors/event_list/row_clicks_test_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

TEST_F(RowClicksTest, ThePointerWithAltSelectsTheEventsLikeTheClickedOne) {
  // The pencil duplicates the first note beside it.
  const size_t cells = Cells(seq_).size();
  CurrentTool() = kToolPencil;
  DeselectAll(Events(seq_));
  ClickEventRow(window_->address(), EventAt(seq_, 0), 14, 0);
  ASSERT_STREQ(GetUndoName(), "Duplicate");
  ASSERT_EQ(Cells(seq_).size(), cells + 2);
  // The pointer with Alt selects the events like the clicked one (Alt:
  // similar, Alt+Ctrl: equal): both take the note of the same pitch, neither
  // the controller nor the other note.
  CurrentTool() = kToolPointer;
  for (int modifiers : {int{kModAlt}, kModAlt | kModCtrl}) {
    SCOPED_TRACE(modifiers);
    DeselectAll(Events(seq_));
    ClickEventRow(window_->address(), EventAt(seq_, 0), 14, modifiers);
    EXPECT_TRUE(IsCellSelected(EventAt(seq_, 0)));
    EXPECT_TRUE(IsCellSelected(EventAt(seq_, 1))) << "the duplicate of the clicked note";
    EXPECT_FALSE(IsCellSelected(EventAt(seq_, 2)));
    EXPECT_FALSE(IsCellSelected(EventAt(seq_, 3)));
  }
}

}  // namespace
}  // namespace orvandel::testing
