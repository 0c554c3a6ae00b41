// The arrange window's row height by its vertical zoom step and the scroll
// that brings a track's row into view.
#include "editors/common/arrange_rows.h"

#include <gtest/gtest.h>

#include "forms/editor_frame.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

TEST(ArrangeRowsTest, TrackHeightsFollowTheZoomStepAndClampAtBothEnds) {
  struct Case {
    int step;
    int32_t height;
  };
  const Case cases[] = {{-3, 4}, {0, 4}, {1, 5}, {17, 21}, {18, 27}, {24, 56},
                        {25, 100}, {29, 220}, {30, 255}, {31, 255}, {200, 255}};
  for (const Case& c : cases) EXPECT_EQ(ArrangeTrackHeight(c.step), c.height) << c.step;
}

class ScrollTrackIntoViewTest : public testing::SongFixture {
 protected:
  void TearDown() override {
    SetCurrentEditorWindow(0);
    testing::SongFixture::TearDown();
  }
};

TEST_F(ScrollTrackIntoViewTest, ARowOutsideTheViewComesToTheNearEdgeWithItsMargin) {
  struct Case {
    const char* what;
    uint8_t zoom;    // vertical step
    int32_t scroll;  // before
    int32_t track;
    int32_t want;    // scroll after
  };
  // 200 pixels high with a 40-pixel header: 160 pixels of rows.
  const Case cases[] = {
      {"visible: no scroll", 14, 0, 3, 0},                           // rows of 18: 36..54
      {"the last whole row", 14, 0, 8, 0},                           // 126..144
      {"a row cut at the bottom", 14, 0, 9, 144 + 18 + 12 - 160},    // 144..162
      {"far below", 14, 0, 40, 39 * 18 + 18 + 12 - 160},
      {"above: to the top", 14, 500, 5, 4 * 18 - 2},
      {"track 1 above: not below 0", 14, 300, 1, 0},
      {"other step, below", 25, 0, 3, 2 * 100 + 100 + 12 - 160},      // rows of 100
      {"other step, above", 25, 1000, 2, 100 - 2},
      {"track 0 does nothing", 14, 500, 0, 500},
      {"negative track does nothing", 14, 500, -4, 500},
  };
  for (const Case& c : cases) {
    testing::TestEditorWindow window(0, WT_ARRANGE);
    EditorWindowRef w(window.address());
    w.SetHeight(200);
    EditorFrameRef(window.address()).SetHeaderHeight(40);  // the top ruler above the rows
    w.SetZoomV(c.zoom);
    w.SetScrollY(c.scroll);
    SetCurrentEditorWindow(window.address());
    ScrollTrackIntoView(c.track);
    EXPECT_EQ(w.ScrollY(), c.want) << c.what;
    SetCurrentEditorWindow(0);
  }
}

TEST_F(ScrollTrackIntoViewTest, OtherWindowsAndNoWindowAreLeftAlone) {
  testing::TestEditorWindow list(0, WT_EVENT_LIST);
  EditorWindowRef w(list.address());
  w.SetHeight(200);
  w.SetZoomV(14);
  w.SetScrollY(0);
  SetCurrentEditorWindow(list.address());
  ScrollTrackIntoView(40);
  EXPECT_EQ(w.ScrollY(), 0);
  SetCurrentEditorWindow(0);
  ScrollTrackIntoView(40);  // no window: nothing to scroll, nothing fails
  EXPECT_EQ(w.ScrollY(), 0);
}

}  // namespace
}  // namespace orvandel
