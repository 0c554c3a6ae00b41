// A score window's zoom steps: the editors' zoom step hands them to the
// score, which scales its scroll and keeps its horizontal step following
// the vertical one.
#include <gtest/gtest.h>

#include "editors/common/zoom.h"
#include "platform/editor_window_record.h"
#include "platform/window_types.h"
#include "tests/editors/zoom_test_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {
namespace {

TEST_F(ZoomTest, AScoreWindowsZoomStepGoesThroughTheScore) {
  // A score window's steps go through the score, which scales its scroll.
  TestEditorWindow score(-1, WT_SCORE);
  Shape(score.address(), 5, 5);
  StepWindowZoom(score.address(), 1, 2);
  EXPECT_EQ(EditorWindowRef(score.address()).ZoomV(), 6);
  EXPECT_EQ(EditorWindowRef(score.address()).ZoomH(), 4) << "the score's horizontal step follows as 10 - 6";
}

}  // namespace
}  // namespace orvandel::testing
