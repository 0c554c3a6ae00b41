// The hook table of the pieces every editor shares: the time axis asks the
// score's page view or linear view for a score window's map by the
// window's view, and without the score no window has a map.
#include "editors/common/editor_common_hooks.h"

#include <gtest/gtest.h>

#include "editors/common/time_axis.h"
#include "platform/window_types.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr uint16_t kPageView = 0x0800;

ScoreAxis PageAxis(EditorWindowPtr) { return ScoreAxis{PositionMap{}, 3, 1}; }
ScoreAxis LinearAxis(EditorWindowPtr) { return ScoreAxis{PositionMap{}, 5, 2}; }

class EditorCommonHooksTest : public EventSongFixture {
 protected:
  void TearDown() override {
    // Back to what this executable registers: nothing in this table.
    ResetEditorCommonHooksForTesting();
    EventSongFixture::TearDown();
  }
};

TEST_F(EditorCommonHooksTest, AScoreWindowsAxisComesFromTheRoutineOfItsView) {
  EditorCommonHooksTable().scorePageViewAxis = PageAxis;
  EditorCommonHooksTable().scoreLinearViewAxis = LinearAxis;
  TestEditorWindow score(static_cast<int16_t>(root), WT_SCORE);
  TestEditorWindow list(static_cast<int16_t>(root), WT_EVENT_LIST);
  EXPECT_EQ(ScoreAxisOf(score.address()).multiplier, 5) << "the linear view";
  EditorWindowRef(score.address()).SetViewFlags(kPageView);
  const ScoreAxis page = ScoreAxisOf(score.address());
  EXPECT_EQ(page.multiplier, 3) << "the page view";
  EXPECT_EQ(page.shift, 1);
  EXPECT_EQ(ScoreAxisOf(list.address()).multiplier, 1) << "other windows ask no score routine";
  // Without the score: no map and the plain scale.
  ResetEditorCommonHooksForTesting();
  const ScoreAxis none = ScoreAxisOf(score.address());
  EXPECT_EQ(none.multiplier, 1);
  EXPECT_EQ(none.shift, 0);
  EXPECT_EQ(EditorCommonHooksTable().scoreStyleName(4), "");
}

}  // namespace
}  // namespace orvandel::testing
